#include "bodies/flat_surface.h"

#include <GL/glew.h>

#include <cmath>

#include "gfx/shader.h"
#include "gfx/textures.h"
#include "bodies/slab_drawing.h"

const char* const surfaceKindNames[2] = {"triangle", "parallelogram"};

int kindByName(const std::string& name) {
    for (int i = 0; i < 2; ++i)
        if (name == surfaceKindNames[i]) return i;
    return surfaceKindNone;
}

FlatSurface::FlatSurface(const Vec3& corner, const Vec3& e1, const Vec3& e2)
    : origin(corner), edge1(e1), edge2(e2) {
    updateNormal();
    updateMatrix();
}

FlatSurface::FlatSurface(const FlatSurface& other)
    : origin(other.origin), edge1(other.edge1), edge2(other.edge2), texCoords(other.texCoords),
      texture(other.texture) {
    updateNormal();
    updateMatrix();
}

Vec3 FlatSurface::vertex(int) const { return Vec3(); }
int FlatSurface::edgeCount() const { return 0; }
int FlatSurface::vertexCount() const { return 0; }
bool FlatSurface::containsPoint(const Vec3&) const { return false; }
void FlatSurface::draw() {}
int FlatSurface::kind() const { return surfaceKindNone; }
void FlatSurface::buildEdges() {}
std::unique_ptr<FlatSurface> FlatSurface::clone() const { return std::make_unique<FlatSurface>(*this); }

void FlatSurface::setTexCoord(int k, const Vec3& v) {
    const size_t n = static_cast<size_t>(vertexCount());
    if (texCoords.size() != n) texCoords.resize(n);
    if (k >= 0 && static_cast<size_t>(k) < n) texCoords[static_cast<size_t>(k)] = v;
}

void FlatSurface::updateNormal() { normal = cross(edge1, edge2); }

void FlatSurface::updateMatrix() {
    const Vec3 u1 = normalized(edge1);
    const Vec3 u2 = normalized(edge2);
    const Vec3 n = normalized(normal);
    float f[16] = {};
    f[0] = static_cast<float>(u1.x);
    f[1] = static_cast<float>(u1.y);
    f[2] = static_cast<float>(u1.z);
    f[4] = static_cast<float>(u2.x);
    f[5] = static_cast<float>(u2.y);
    f[6] = static_cast<float>(u2.z);
    f[8] = static_cast<float>(n.x);
    f[9] = static_cast<float>(n.y);
    f[10] = static_cast<float>(n.z);
    f[15] = 1.0f;
    worldToSurface = Mat4(f).inverse();
}

bool FlatSurface::degenerate() const {
    return normal.isZero() || !std::isfinite(normal.lengthSquared());
}

double FlatSurface::signedDistance(const Vec3& p) const { return dot(p - origin, normalized(normal)); }

void FlatSurface::rotateAbout(const Vec3& pivot, const Vec3& axis, double degrees) {
    const float l1 = static_cast<float>(edge1.length());
    const float l2 = static_cast<float>(edge2.length());
    auto turn = [&](const Vec3& point) { return addRaw(pivot, rotatedAbout(subRaw(point, pivot), axis, degrees)); };
    const Vec3 a = turn(vertex(1));
    const Vec3 z = turn(vertex(vertexCount() - 1));
    const Vec3 p = turn(origin);
    edge1 = withLength(a - p, l1);
    edge2 = withLength(z - p, l2);
    origin = p;
    updateNormal();
    updateMatrix();
    buildEdges();
}

bool FlatSurface::insideTriangle(const Vec3& corner, const Vec3& p, bool flip) const {
    // No area, no inside: the identity matrix of a degenerate surface would
    // otherwise let any point with fitting x and y in, whatever its z.
    if (degenerate()) return false;
    const Vec3 d = p - corner;
    Vec3 abc = worldToSurface.transformPoint(d);
    if (flip) abc = -abc;
    if (!(abc.x > 0.0 && abc.y > 0.0)) return false;
    const float qa = static_cast<float>(abc.x / edge1.length());
    const float qb = static_cast<float>(abc.y / edge2.length());
    return static_cast<double>(qa) + static_cast<double>(qb) <= 1.0;
}

// ---- drawing -----------------------------------------------------------------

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
