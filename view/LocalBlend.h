// A pose between two local matrices: the turn taken the short way round, scale and
// translation in proportion. A step cut short (a collision) goes part of the way with it.
#pragma once

// out = the local a fraction t (0..1) of the way from from to to; t 0 gives from and t 1 gives
// to bit for bit. The linear parts are taken as a turn times a scale per axis; one that is not
// (a column of zero length) is blended element by element. out may alias neither input.
void BlendLocal(const float* from, const float* to, float t, float* out);
