// The local wall clock, behind a seam so that tests can fix "now" (template dates, reminders).
#pragma once

#include <functional>

#include <QDateTime>

namespace quillet::clock {

// The current local date and time, or the test's fixed value.
QDateTime now();

// Replaces the clock; an empty function restores the system clock.
void set_now_function(std::function<QDateTime()> fn);

}  // namespace quillet::clock
