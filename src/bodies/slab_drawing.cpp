// Drawing of the flat surfaces as slabs one unit thick: the shared steps,
// and the triangle and parallelogram slabs.
#include "bodies/slab_drawing.h"

#include <GL/glew.h>

#include "bodies/flat_surface.h"
#include "bodies/parallelogram.h"
#include "bodies/triangle.h"
#include "gfx/shader.h"
#include "gfx/textures.h"

void beginSlab(const FlatSurface& surface) {
    glEnable(GL_NORMALIZE);
    glPushMatrix();
    // Only surfaces with the default texture get the normal map.
    setUniformInt(uniforms::bumpmap, surface.texture == -1 ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, surface.texture == -1 ? textures[surfaceTexture] : static_cast<GLuint>(surface.texture));
    // Set after binding, so the wrap applies to this surface's image.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    setUniformInt(uniforms::tex0, 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures[surfaceNormalTexture]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    setUniformInt(uniforms::tex1, 1);
    // The slab's whole material, so its lighting never depends on what was
    // drawn before it. Ambient and diffuse far above 1 saturate light 0's
    // shading: the plate shows its texture at full brightness wherever it
    // lies, with the light's highlight on top. This is the look the platforms
    // have always had in a match, where they took over the powerups' material.
    const float saturating[4] = {10.5f, 10.5f, 10.5f, 1.0f};
    const float specular[4] = {0.75f, 0.75f, 0.75f, 1.0f};
    const float noEmission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, saturating);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, saturating);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT, GL_EMISSION, noEmission);
    glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
}

void endSlab() {
    glPopMatrix();
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    setUniformInt(uniforms::bumpmap, 0);
}

void emitSlabVertex(const SlabVertex& v, bool singlePrecisionPosition) {
    const double tc[2] = {v.texCoord.x, v.texCoord.y};
    glTexCoord2dv(tc);
    glNormal(v.normal);
    glVertexAttrib3f(attribVertexTangent, static_cast<float>(v.tangent.x), static_cast<float>(v.tangent.y),
                     static_cast<float>(v.tangent.z));
    if (singlePrecisionPosition)
        glVertex3f(static_cast<float>(v.position.x), static_cast<float>(v.position.y),
                   static_cast<float>(v.position.z));
    else
        glVertex(v.position);
}

Vec3 topTexCoord(const FlatSurface& surface, int k) {
    if (k < 0 || static_cast<size_t>(k) >= surface.texCoords.size()) return Vec3();
    const Vec3& t = surface.texCoords[static_cast<size_t>(k)];
    return Vec3::raw(t.x, t.y, 0.0);
}

Vec3 sideTexCoord(const FlatSurface& surface, int k) {
    const Vec3 t = topTexCoord(surface, k);
    const float perLength = static_cast<float>(1.0 / surface.edge1.length());
    return Vec3::raw(t.x, t.y * perLength, 0.0);
}

// A slab one unit thick hanging below the surface along -y. The side quads
// need a fourth texture coordinate; they repeat the third (sc3 = sc2).
void Triangle::draw() {
    beginSlab(*this);
    Vec3 v[6];
    for (int k = 0; k < 3; ++k) {
        v[k] = vertex(k);
        v[k + 3] = subRaw(v[k], unitY);
    }
    const Vec3 tc[3] = {topTexCoord(*this, 0), topTexCoord(*this, 1), topTexCoord(*this, 2)};
    const Vec3 sc2 = sideTexCoord(*this, 2);
    const Vec3 sc[4] = {sideTexCoord(*this, 0), sideTexCoord(*this, 1), sc2, sc2};

    Vec3 n = normal;
    n.normalize();
    Vec3 s1 = cross(edge1, normal);
    s1.normalize();
    Vec3 s2 = cross(normal, edge2);
    s2.normalize();
    const Vec3 s3 = cross(edge2 - edge1, normal);  // GL_NORMALIZE scales it
    const Vec3 minusN = -n;

    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) emitSlabVertex({tc[k], n, s1, v[k]}, true);
    for (int k = 0; k < 3; ++k) emitSlabVertex({tc[k], minusN, s1, v[3 + k]}, false);
    glEnd();

    struct Side {
        int index[4];
        Vec3 normal;
        Vec3 tangent;
    };
    const Side sides[3] = {
        {{1, 0, 3, 4}, s1, minusN},
        {{5, 3, 0, 2}, s2, s1},
        {{2, 1, 4, 5}, s3, n},
    };
    glBegin(GL_QUADS);
    for (const Side& side : sides)
        for (int c = 0; c < 4; ++c) emitSlabVertex({sc[c], side.normal, side.tangent, v[side.index[c]]}, false);
    glEnd();
    endSlab();
}

// A slab one unit thick hanging below the surface along -y.
void Parallelogram::draw() {
    beginSlab(*this);
    Vec3 v[8];
    for (int k = 0; k < 4; ++k) {
        v[k] = vertex(k);
        v[k + 4] = subRaw(v[k], unitY);
    }
    const Vec3 tc[4] = {topTexCoord(*this, 0), topTexCoord(*this, 1), topTexCoord(*this, 2), topTexCoord(*this, 3)};
    const Vec3 sc[4] = {sideTexCoord(*this, 0), sideTexCoord(*this, 1), sideTexCoord(*this, 3),
                        sideTexCoord(*this, 2)};

    Vec3 e1 = edge1;
    e1.normalize();
    Vec3 e2 = edge2;
    e2.normalize();
    Vec3 n = normal;
    n.normalize();

    struct Face {
        int index[4];
        Vec3 normal;
        Vec3 tangent;
        const Vec3* coords;
        bool single;
    };
    const Face faces[6] = {
        {{0, 1, 2, 3}, n, e1, tc, true},
        {{7, 6, 5, 4}, -n, e1, tc, false},
        {{4, 5, 1, 0}, -e2, e1, sc, false},
        {{3, 2, 6, 7}, e2, e1, sc, false},
        {{4, 0, 3, 7}, -e1, n, sc, false},
        {{1, 5, 6, 2}, e1, -n, sc, false},
    };
    glBegin(GL_QUADS);
    for (const Face& face : faces)
        for (int c = 0; c < 4; ++c)
            emitSlabVertex({face.coords[c], face.normal, face.tangent, v[face.index[c]]}, face.single);
    glEnd();
    endSlab();
}
