// What start-up does before any play so that earlier faults cost nothing: temporary
// record files left by processes that no longer run are removed, and a hang-up ends the
// game as a termination request does.
#pragma once

#include <string>
#include <vector>

#include "util/ReplayData.h"

// Removes "replay_key.dat.PID-N.tmp" and "replay.dat.PID-N.tmp" in folder whose process
// PID no longer runs (this process has written none yet). Answers the names removed.
std::vector<std::string> fRemoveStaleRecords(const std::string& folder = kReplayFolder);

// SIGHUP is passed on as SIGTERM (which the platform turns into closing the window), and a
// write past the file-size limit fails with an error instead of killing the process.
void fInstallSignalHandling();

// Both of the above; called once by start-up before the shared services.
void fPrepareStartUp();
