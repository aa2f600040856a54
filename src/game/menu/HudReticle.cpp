/*
 * Draws gun sight marks by turning a sprite frame into 4-vertex fans and sending them through
 * HudOut. Both functions overwrite the sprite's position and pivot; the cross hair also sets its
 * scale and colour, which stay set afterwards.
 */
#include "game/menu/HudReticle.h"

#include "game/engine3d/screen/Sprite2D.h"
#include "game/global/Maths3D.h"
#include "game/menu/Hud2D.h"
#include "game/menu/HudView.h"

void DrawHudCrossHair(CSprite2D* sprite, int frame, float cx, float cy) {
  sprite->PivotX = sprite->PivotY = 0;
  sprite->ScaleX = sprite->ScaleY = 32;
  sprite->Color = 0x80FFFFFF;
  const float quad[8] = {-0.25f, -0.25f, 0.25f, -0.25f, 0.25f, 0.25f, -0.25f, 0.25f};
  float tex[8];
  sprite->PosX = cx;
  sprite->PosY = cy;
  if (HudFrameQuad(sprite, frame, tex)) HudOut().DrawPrimitive(sprite, quad, tex, nullptr, 4, 6);
}

void DrawHudTriangleMarks(CSprite2D* sprite, int frame, float px, float py, float angle, float distance) {
  float tex[8];
  if (!HudFrameQuad(sprite, frame, tex)) return;
  sprite->PivotX = sprite->PivotY = 0;
  const Vector2 corners[4] = {{-0.5f, -0.375f}, {0.5f, -0.375f}, {0.5f, 0.375f}, {-0.5f, 0.375f}};
  for (int i = 0; i < 3; ++i) {
    // 2.0943952 is a third of a turn in radians, so the copies stand at angle, angle + 120 and
    // angle + 240 degrees.
    const float a = angle + i * 2.0943952f;
    float quad[8];
    for (int c = 0; c < 4; ++c) {
      const Vector2 p = Rotate2D(corners[c], a);
      quad[2 * c] = p.x, quad[2 * c + 1] = p.y;
    }
    const Vector2 offset = Rotate2D({0, distance}, a);
    sprite->PosX = px + offset.x, sprite->PosY = py + offset.y;
    HudOut().DrawPrimitive(sprite, quad, tex, nullptr, 4, 6);
  }
}
