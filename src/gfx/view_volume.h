#pragma once
// Where a sphere about the origin of the current model-view lies against the
// view volume of the current projection. Both matrices are read back from GL,
// so the answers hold for whatever view is being drawn.

// True when no point within `radius` of the origin lies inside the view
// volume: nothing drawn there can reach a pixel, so the drawing can be
// skipped with the same picture. Conservative near the planes: a sphere that
// only grazes the volume counts as inside.
bool wholeOutsideView(double radius);

// True when a sphere of `radius` lies wholly beyond the near plane of the
// current perspective projection, so clipping cannot open it; false for any
// other projection.
bool wholeBeyondNearPlane(double radius);

// Off draws everything whatever the view (pixel checks compare the two).
inline bool viewCulling = true;
