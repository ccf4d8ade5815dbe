#pragma once
// An SQLite VFS over the system's whose writes fail with a code a test chooses: a full disk
// (SQLITE_FULL) or a failed write (SQLITE_IOERR_WRITE) without filling a real disk.

namespace qelvora::history::testing {

inline constexpr const char* kFailingVfsName = "qelvora-failing-writes";

// Registers the VFS (once) under kFailingVfsName.
void RegisterFailingVfs();
// Every write through the VFS from now on fails with code; SQLITE_OK lets writes through.
void FailWritesWith(int code);

}  // namespace qelvora::history::testing
