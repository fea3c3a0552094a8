// Stand-in until the collision response lands.
#include "bodies/sphere_collisions.h"

void collideSpheres(Sphere&, Sphere&) {}
bool separate(Sphere&, Sphere&) { return false; }
