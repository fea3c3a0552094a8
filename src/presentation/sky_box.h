#pragma once
// The space around the playing field: the six inner faces of a cube 2500 units
// wide centred on the origin, one image on every face or one image per face.
// Constructible without a GL context; loadDefault/buildList/draw need one.

#include "math/vertex.h"

class SkyBox {
public:
    SkyBox() = default;
    virtual ~SkyBox();
    SkyBox(const SkyBox&) = delete;
    SkyBox& operator=(const SkyBox&) = delete;

    // Single-image mode with "resources/space2.jpg", then buildList().
    void loadDefault();
    // Every face shows the default image at the default repetition (per-face
    // mode): what a level shows on the faces its sky does not name.
    void resetFaces();
    // Records the display list that draws the cube (deleting the previous one).
    void buildList();
    // Draws the cube with lighting, depth test and depth writes off.
    void draw();

    int displayList = -1;  // -1 while none exists
    int texture = 0;       // single-image mode texture
    float repeatS = 10.0f;
    float repeatT = 10.0f;
    int faceTextures[6] = {0, 0, 0, 0, 0, 0};
    Vertex faceScales[6];  // position = (repetitions along s, along t, 0)
    bool perFace = false;
    int defaultTexture = 0;  // "resources/space2.jpg" once loadDefault has run
};
