#pragma once
// The appearance of a ball: image, optional normal map and front material.
// The menus keep a list of these and copy one as a whole into each ball.

#include <cstdint>

struct Skin {
    int32_t texture = -1;     // GL texture name of the ball's image
    int32_t bumpTexture = 0;  // GL texture name of its normal map
    bool hasBumpMap = false;  // draw with the normal map
    bool extraFlag = false;   // set by the menus; the ball does not read it
    float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float diffuse[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float extraColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // unused by the ball
    float shininess = 0.0f;
};
