/*
 * Answers each view question by asking the registered source afresh, with fallbacks when there is
 * none; the two whole-number distances share one untruncated distance.
 */
#include "gfx/view.h"

namespace {
// Not owned: it has to outlive its registration.
const ViewSource* source = nullptr;
constexpr double tiny = 1e-6;
}  // namespace

void setViewSource(const ViewSource* s) { source = s; }
const ViewSource* currentViewSource() { return source; }

Vec3 eyePosition() { return source ? source->viewEye() : Vec3(); }

namespace {
double untruncatedDistance(const Vec3& p) {
    Vec3 e = eyePosition();
    // An eye within a millionth of the origin counts as the origin itself.
    if (e.length() < tiny) e = Vec3();
    return subRaw(p, e).length();
}
}  // namespace

int32_t distanceFromEye(const Vec3& p) { return static_cast<int32_t>(untruncatedDistance(p)); }

int32_t detailDistance(const Vec3& p) {
    const double scale = source ? source->viewDetailScale() : 1.0;
    // Times exactly 1 in a full-window view: the same whole number as distanceFromEye.
    return static_cast<int32_t>(untruncatedDistance(p) * scale);
}

float detailFraction(const Vec3& p) {
    int32_t d = detailDistance(p);
    if (d < 25) d = 25;
    if (d > 300) d = 300;
    // A distance of 135 gives 110 / 275 = 0.4.
    return static_cast<float>(static_cast<double>(d - 25) / 275.0);
}

Vec3 viewDirection() { return source ? source->viewHeading() : Vec3(); }
