#pragma once

// The stages of a compilation, in the order the compiler runs them; each
// works on the job's records.

#include "game/engine3d/lightmap/LightmapTypes.h"

// The map scene's triangles into the job's chain (their nodes hidden).
void lightmap_gather(LightmapJob& job);
// The active lights of the map scene into the light table; every light of
// the scene is then switched off. False when the table would overflow.
bool lightmap_collect_lights(LightmapJob& job);
// The chain into lists with their rectangles, coverage and lightmap
// coordinates; lists without lightmap get their corner colours. False when
// a table would overflow.
bool lightmap_group_faces(LightmapJob& job);
// The base colour of a list's material: the scene's ambient light (none
// with no_luz_amb) times the material's ambient, plus its emissive colour.
D3DCOLORVALUE lightmap_base_colour(const LightmapJob& job, const CMaterial* material);
// The material's device colours (a default material for none).
void lightmap_material(const CMaterial* material, D3DMATERIAL8& out);
// The direct light of the light table, with shadows, into every list's
// primary, secondary and radiosity-input bitmaps.
void lightmap_direct_light(LightmapJob& job);
// Area lights and radiosity bounces, added to the primary bitmaps. False
// when a check mode ends the compilation here.
bool lightmap_radiosity(LightmapJob& job);
// Drops the lists of hidden area-light surfaces.
void lightmap_remove_hidden_area_lights(LightmapJob& job);
// Brightness and gamma, the secondary bitmap as the light without the
// stencil lights, and the corner colours of the lists with lightmap.
void lightmap_gamma(LightmapJob& job);
// Packs the lists into pages, writes the page images and hands the lists
// and pages to the map.
void lightmap_pages(LightmapJob& job);

// The texel colour written into a page: a quarter with modulate4x, the
// largest component limited (1.0 with modulate4x, 1.2 without), saturated
// into bytes.
void lightmap_texel_bytes(const TexelF& t, bool modulate4x, unsigned char rgb[3]);
