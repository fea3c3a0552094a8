#pragma once
// Ball against ball: the velocity response and the positional correction.

class Sphere;

// The velocity response of two balls in contact (a is the receiver); plays
// the collision sound whenever the contact test passes.
void collideSpheres(Sphere& a, Sphere& b);

// Pushes two overlapping balls apart; true if they overlapped.
bool separate(Sphere& a, Sphere& b);
