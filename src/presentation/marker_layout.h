#pragma once
// Where the number markers over the balls of the shared view go when balls
// are close on screen: markers whose boxes would overlap are nudged apart
// sideways, so every number stays readable. Plain numbers, no GL.

#include <vector>

// A marker's box is `width` wide, centred on x, and `height` tall from its
// foot at y upwards (screen pixels, y up).
struct MarkerBox {
    double width = 0.0;
    double height = 0.0;
};

// The x of each marker's centre, for markers whose feet are at (xs[i],
// ys[i]): as given where boxes are clear of each other; otherwise moved
// sideways only, as little as it takes, the overlapping ones pushed apart
// evenly (on the same spot, the lower index to the left), so that no two
// boxes overlap.
std::vector<double> spreadMarkers(const std::vector<double>& xs, const std::vector<double>& ys, MarkerBox box);
