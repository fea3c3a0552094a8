#pragma once
// A flat convex platform given by a corner point P and two edge vectors E1, E2.

#include <memory>
#include <string>
#include <vector>

#include "math/mat4.h"
#include "math/vec3.h"

struct Edge {
    Vec3 start;
    Vec3 end;
};

// Index of a name in the kind table is the kind.
constexpr int surfaceKindTriangle = 0;
constexpr int surfaceKindParallelogram = 1;
constexpr int surfaceKindNone = 2;
extern const char* const surfaceKindNames[2];  // "triangle", "parallelogram"

// Exact (case-sensitive) match in the kind names; 2 for anything else.
int kindByName(const std::string& name);

class FlatSurface {
public:
    FlatSurface(const Vec3& corner, const Vec3& e1, const Vec3& e2);
    // Copies corner, edges, texture coordinates and texture; derived data is
    // recomputed (edges by the derived class, whose buildEdges is not yet
    // reachable here).
    FlatSurface(const FlatSurface& other);
    FlatSurface& operator=(const FlatSurface&) = default;
    virtual ~FlatSurface() = default;

    virtual Vec3 vertex(int k) const;
    virtual int edgeCount() const;
    virtual int vertexCount() const;
    virtual bool containsPoint(const Vec3& p) const;
    // A slab one unit thick hanging below the surface.
    virtual void draw();
    virtual int kind() const;
    virtual void buildEdges();
    // A copy of the same kind.
    virtual std::unique_ptr<FlatSurface> clone() const;

    // Resizes texCoords to vertexCount (new elements zero) when needed, then
    // sets element k.
    void setTexCoord(int k, const Vec3& v);
    void updateNormal();
    void updateMatrix();
    const Edge& edge(int k) const { return edges[static_cast<size_t>(k)]; }
    // No area: zero-length or parallel edges (a zero normal), or numbers
    // that are not finite. Such a surface touches nothing.
    bool degenerate() const;
    // Height of p above the plane (positive on the normal's side).
    double signedDistance(const Vec3& p) const;
    // Turns the surface about a pivot, keeping its edge lengths.
    void rotateAbout(const Vec3& pivot, const Vec3& axis, double degrees);

    Vec3 origin;
    Vec3 edge1;
    Vec3 edge2;
    std::vector<Vec3> texCoords;  // x = s, y = t, per vertex
    int texture = -1;             // -1: the default surface texture
    Vec3 normal;                  // edge1 x edge2, not normalised
    Mat4 worldToSurface;          // to (along unit edge1, along unit edge2, height)
    std::vector<Edge> edges;

protected:
    // Projection of p inside the triangle at `corner` spanned by the edges
    // (backwards along both edges when flip is set).
    bool insideTriangle(const Vec3& corner, const Vec3& p, bool flip) const;
};
