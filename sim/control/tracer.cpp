/*
 * Prefixes each trace line with the clock's local time and hands it to the sink under a mutex, so
 * lines traced at once stay whole.
 */
#include "sim/control/tracer.h"

#include <cstdio>

namespace q6sim {

std::string Tracer::Stamp() const {
  q6::platform::LocalTime t = clock_.Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "[%02d:%02d:%02d.%03d] ", t.hour, t.minute, t.second, t.millisecond);
  return stamp;
}

void Tracer::Line(const std::string& text) {
  if (!sink_) return;
  // The stamp is taken before locking, so a line waiting for the lock keeps its tracing time.
  const std::string stamp = Stamp();
  std::lock_guard<std::mutex> lock(mutex_);
  sink_(stamp + text);
}

}  // namespace q6sim
