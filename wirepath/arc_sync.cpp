#include "wirepath/arc_sync.h"

#include <cmath>

#include "geometry/curve_helpers.h"
#include "platform/core/CompactVector.h"
#include "wirepath/tolerances.h"

using namespace tolerance;

namespace {

constexpr double kSameAngle = 1e-12;        // rad: ends this close need no fan

// An angle brought into (-pi, pi].
double Wrapped(double a)
{
    a = std::fmod(a, kTwoPi);
    if (a > kPi)
        a -= kTwoPi;
    else if (a <= -kPi)
        a += kTwoPi;
    return a;
}

double Normal(double a)
{
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

// The part of arc e from `from` to `to`, turns counted from angle `base`
// the way e runs.
x_TrailData Part(const x_TrailData& e, double base, double from, double to)
{
    const double k = e.direction != 0 ? -1.0 : 1.0;
    x_TrailData out = e;
    out.startAngle = Normal(base + k * from);
    out.endAngle = Normal(base + k * to);
    return out;
}

x_Vector PointAt(const x_TrailData& e, double base, double turn)
{
    const double a = base + (e.direction != 0 ? -turn : turn);
    return e.centre + x_Vector(std::cos(a), std::sin(a)) * e.radius;
}

x_TrailData Standing(const x_TrailData& like, const x_Vector& at)
{
    x_TrailData e = like;
    e.role = like.role;
    e.kind = 1;
    e.tag = 100;
    e.start = e.end = at;
    return e;
}

// Part() where the two may turn by less than an arc can: ends at one
// angle read as a whole circle, so a line joins them.
x_TrailData Fan(const x_TrailData& e, double base, double from, double to)
{
    if (std::fabs(to - from) > kAngleSlack)
        return Part(e, base, from, to);
    x_TrailData line = Standing(e, PointAt(e, base, from));
    line.end = PointAt(e, base, to);
    return line;
}

struct Out {
    CompactVector<x_TrailData> lower, upper;
    void Add(const x_TrailData& l, const x_TrailData& u)
    {
        lower.push_back(l);
        upper.push_back(u);
    }
};

// Lower arc l and upper arc u about one centre, split where their angles
// differ; false (nothing added) where they span no angles in common.
bool Split(const x_TrailData& l, const x_TrailData& u, Out& out)
{
    const double k = l.direction != 0 ? -1.0 : 1.0;
    const double base = l.startAngle;
    const double sweep = SweepAngleAbs(l.direction, l.startAngle, l.endAngle);
    const double d0 = Wrapped(k * (u.startAngle - l.startAngle));
    const double d1 = Wrapped(k * (u.endAngle - l.endAngle));
    if (std::fabs(d0) <= kSameAngle && std::fabs(d1) <= kSameAngle)
        return false;
    const double from = std::max(0.0, d0), to = std::min(sweep, sweep + d1);
    if (!(to - from > kAngleSlack))
        return false;
    if (d0 < -kSameAngle)
        out.Add(Standing(l, l.StartPoint()), Fan(u, base, d0, 0.0));
    else if (d0 > kSameAngle)
        out.Add(Fan(l, base, 0.0, d0), Standing(u, PointAt(u, base, d0)));
    out.Add(Part(l, base, from, to), Part(u, base, from, to));
    if (d1 > kSameAngle)
        out.Add(Standing(l, l.EndPoint()), Fan(u, base, sweep, sweep + d1));
    else if (d1 < -kSameAngle)
        out.Add(Fan(l, base, sweep + d1, sweep), Standing(u, PointAt(u, base, sweep + d1)));
    return true;
}

} // namespace

bool Concentric(const x_TrailData& a, const x_TrailData& b)
{
    return a.IsArc() && b.IsArc() && (a.direction != 0) == (b.direction != 0)
           && std::fabs(a.centre.x - b.centre.x) <= kSamePoint && std::fabs(a.centre.y - b.centre.y) <= kSamePoint
           && a.radius > kNoRadius && b.radius > kNoRadius;
}

void SplitTwistedArcs(x_TrailDataArray& lower, x_TrailDataArray& upper)
{
    const int n = lower.GetSize();
    if (upper.GetSize() != n)
        return;
    bool any = false;
    for (int i = 0; i < n && !any; ++i)
        any = Concentric(lower[i], upper[i]);
    if (!any)
        return;
    Out out;
    out.lower.reserve(static_cast<size_t>(n) + 8);
    out.upper.reserve(static_cast<size_t>(n) + 8);
    for (int i = 0; i < n; ++i)
        if (!Concentric(lower[i], upper[i]) || !Split(lower[i], upper[i], out))
            out.Add(lower[i], upper[i]);
    lower.SwapStorage(out.lower);
    upper.SwapStorage(out.upper);
}
