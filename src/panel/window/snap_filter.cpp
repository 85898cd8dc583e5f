/*
 * Decides which readings of the target's rectangle to believe and whether the panel must move to
 * follow them. validate compares each reading with the last accepted one and holds back a far jump
 * until a second reading agrees; snap_position and snap_move_needed then work from plain
 * coordinates and keep no state.
 */
#include "panel/window/snap_filter.h"

#include <algorithm>
#include <cstdlib>

#include <QRegularExpression>

namespace quillet::panel {

namespace {

// 64-bit so that extreme readings cannot wrap.
long long distance(int p, int q)
{
    return std::llabs(static_cast<long long>(p) - q);
}

// The largest difference of the four components.
long long delta(const Bounds& a, const Bounds& b)
{
    return std::max(
        { distance(a.x, b.x), distance(a.y, b.y), distance(a.width, b.width), distance(a.height, b.height) });
}

}  // namespace

std::optional<Bounds> SnapFilter::validate(const std::optional<Bounds>& reading)
{
    // The last rectangle is kept, but _absent lets the next reading through however far it lies
    // from it.
    if (!reading) {
        _absent = true;
        _candidate.reset();
        _candidate_count = 0;
        return std::nullopt;
    }
    if (_absent || !_last) {
        _absent = false;
        accept(*reading);
        return reading;
    }
    // With _last at x 100, a reading at x 500 is 400 away and gives none; a next one at 505 is
    // within 8 of it, makes the count 2 and is accepted.
    if (delta(*reading, *_last) > max_delta) {
        // The run keeps its first reading, so a slow drift cannot walk a run anywhere.
        if (_candidate && delta(*reading, *_candidate) <= consistency) {
            ++_candidate_count;
        } else {
            _candidate = reading;
            _candidate_count = 1;
        }
        if (_candidate_count < confirm_ticks)
            return std::nullopt;
    }
    accept(*reading);
    return reading;
}

void SnapFilter::accept(const Bounds& bounds)
{
    _last = bounds;
    _candidate.reset();
    _candidate_count = 0;
}

void SnapFilter::reset()
{
    // _absent may stay set: with _last empty, validate accepts the next reading either way.
    _last.reset();
    _candidate.reset();
    _candidate_count = 0;
}

QPoint snap_position(const Bounds& target)
{
    return { target.x + target.width, target.y };
}

bool snap_move_needed(const std::optional<QPoint>& current, const QPoint& wanted)
{
    if (!current)
        return true;
    return distance(current->x(), wanted.x()) >= SNAP_MOVE_THRESHOLD
        || distance(current->y(), wanted.y()) >= SNAP_MOVE_THRESHOLD;
}

std::optional<QPoint> parse_geometry_pos(const QString& geometry)
{
    // "420x600+-5+30" gives -5 and 30.
    static const QRegularExpression position(QStringLiteral("\\+(-?\\d+)\\+(-?\\d+)$"));
    const QRegularExpressionMatch match = position.match(geometry);
    if (!match.hasMatch())
        return std::nullopt;
    bool x_ok = false;
    bool y_ok = false;
    const int x = match.capturedView(1).toInt(&x_ok);
    const int y = match.capturedView(2).toInt(&y_ok);
    // Digits too large for an int match the pattern but fail here.
    if (!x_ok || !y_ok)
        return std::nullopt;
    return QPoint(x, y);
}

}  // namespace quillet::panel
