#pragma once
// The cloud backup of the save files, as the rest of the game sees it: replace the device's files by
// the downloaded copies, upload the device's files, and the flag saying the one-time download of the
// backup is still due. The cloud service installs its implementation here; until one is installed
// the game runs without a cloud and every use is skipped.
#include "platform/engine/events.h"

#include <string_view>

namespace pt {

class CloudFiles {
 public:
  // The downloaded copy of the default save file, in the data folder.
  static constexpr const char* kDownloadedSaveFile = "Firebase_SaveFile.kvs";

  virtual ~CloudFiles() = default;

  // Moves every downloaded "Firebase_" copy onto its device file (a missing copy is skipped). The
  // caller flushes the save store first and reloads the default file afterwards; the other files
  // replaced are the implementation's to reload.
  virtual void ReplaceFile() = 0;
  // Starts uploading the device's backed-up files (the caller flushes the save store first).
  virtual void UploadStorage() = 0;
  // Whether the one-time download of the backup is still due (initially true).
  virtual bool IsDownloadFirebase() const = 0;
  virtual void SetDownloadFirebase(bool due) = 0;
  // Deletes the downloaded copies (a backup refused or applied).
  virtual void DeleteDownloadedCopies() {}
  // Waits for the transfers still running (each bounded by its timeout).
  virtual void WaitForTransfers() {}
  // Whether the last upload failed.
  virtual bool LastUploadFailed() const { return false; }
  // Told when a downloaded backup is ready to apply or offer; nullptr when the implementation
  // never downloads during a run.
  virtual Event<>* BackupArrivedEvent() { return nullptr; }

  // Installs the implementation used from now on (not owned; nullptr uninstalls). The
  // implementation uninstalls itself before it goes away.
  static void Install(CloudFiles* files);
  // The installed implementation, or nullptr.
  static CloudFiles* Current();
  // The installed implementation; without one, logs once that the cloud is not there (naming
  // `skipped`, what the caller leaves out) and answers nullptr.
  static CloudFiles* Required(std::string_view skipped);
};

}  // namespace pt
