#pragma once

class CSprite2D;

// The sight marks shared by the ship's gun sight and the gear's reticle, as
// 4-vertex fans of a frame's texture rectangle.

// The frame as a small cross at (cx, cy): the sprite at scale 32 and colour
// 0x80FFFFFF, corners +-0.25 of the image's scaled size.
void DrawHudCrossHair(CSprite2D* sprite, int frame, float cx, float cy);
// Three copies of the frame a third of a turn apart around (px, py), each
// pushed out by `distance` along its own turned y axis and turned by `angle`
// plus its third; corners (+-0.5, +-0.375) of the sprite's current scale.
void DrawHudTriangleMarks(CSprite2D* sprite, int frame, float px, float py, float angle, float distance);
