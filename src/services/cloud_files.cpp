/*
 * Keeps one process-wide pointer to the installed cloud implementation, not owned, and hands it
 * out; a caller that needs one when none is there gets nullptr, and only the first such call is
 * logged.
 */
#include "services/cloud_files.h"

#include "platform/engine/log.h"

#include <string>

namespace pt {
namespace {
CloudFiles* g_installed = nullptr;
bool g_reportedMissing = false;
}  // namespace

void CloudFiles::Install(CloudFiles* files) { g_installed = files; }

CloudFiles* CloudFiles::Current() { return g_installed; }

CloudFiles* CloudFiles::Required(std::string_view skipped) {
  if (!g_installed && !g_reportedMissing) {
    g_reportedMissing = true;
    log::Info("cloud: no cloud file service runs; " + std::string(skipped) + " skipped");
  }
  return g_installed;
}

}  // namespace pt
