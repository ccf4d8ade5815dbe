/*
 * Wraps the process's default SQLite VFS so that every call is forwarded to it, except file
 * writes, which return whatever code FailWritesWith last set. RegisterFailingVfs fills the shared
 * failing_vfs once and registers it without making it the default. Each opened file is a
 * FailingFile whose base carries kMethods and whose real pointer leads to the system's file,
 * stored right behind it in the same allocation. Every method reaches that file through Real, and
 * Open needs system_vfs, so registration must come first.
 */
#include "failing_vfs.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace qelvora::history::testing {
namespace {

// The code every write returns; SQLITE_OK lets writes through. It is atomic so a test can change
// it while connections on other threads are writing.
std::atomic<int> failure{SQLITE_OK};
// The default VFS found at registration; Open and every VFS-level call below forward to it.
sqlite3_vfs* system_vfs = nullptr;
// Has static storage because the registered struct must outlive every connection that uses it.
sqlite3_vfs failing_vfs{};

// The system's file lies right after ours, in the room szOsFile gives.
struct FailingFile {
    // Must come first, because SQLite passes this struct's address to the methods, which cast it
    // back to FailingFile.
    sqlite3_file base;
    // Points into the same allocation, just past this struct; Open sets it.
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FailingFile*>(file)->real; }

int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // A failing code is returned before the real file is touched, so no byte of that write reaches
    // disk. Reads, syncs and truncates are not affected.
    if (const int code = failure.load(); code != SQLITE_OK) return code;
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// Version 3 lets SQLite use shared memory and memory mapping through the forwarders above.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

// SQLite allocates szOsFile bytes for file, which leaves room for FailingFile and, behind it, the
// system's file.
int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* failing = reinterpret_cast<FailingFile*>(file);
    failing->real = reinterpret_cast<sqlite3_file*>(failing + 1);
    const int rc = system_vfs->xOpen(system_vfs, name, failing->real, flags, outFlags);
    // If the system's open left no methods, ours stay null as well, so SQLite does not call Close
    // on a file that never opened. The system's return code passes through unchanged.
    failing->base.pMethods = failing->real->pMethods ? &kMethods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return system_vfs->xDelete(system_vfs, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return system_vfs->xAccess(system_vfs, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return system_vfs->xFullPathname(system_vfs, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return system_vfs->xDlOpen(system_vfs, name); }
void DlError(sqlite3_vfs*, int size, char* out) { system_vfs->xDlError(system_vfs, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return system_vfs->xDlSym(system_vfs, handle, symbol);
}
void DlClose(sqlite3_vfs*, void* handle) { system_vfs->xDlClose(system_vfs, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) {
    return system_vfs->xRandomness(system_vfs, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) { return system_vfs->xSleep(system_vfs, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return system_vfs->xCurrentTime(system_vfs, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return system_vfs->xGetLastError(system_vfs, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return system_vfs->xCurrentTimeInt64(system_vfs, out);
}

}  // namespace

void RegisterFailingVfs() {
    // call_once makes repeated calls from any number of tests harmless.
    static std::once_flag once;
    std::call_once(once, [] {
        system_vfs = sqlite3_vfs_find(nullptr);
        failing_vfs.iVersion = 2;
        // Room for our header plus the system's own file struct, which Open places right after it.
        failing_vfs.szOsFile = static_cast<int>(sizeof(FailingFile)) + system_vfs->szOsFile;
        failing_vfs.mxPathname = system_vfs->mxPathname;
        failing_vfs.zName = kFailingVfsName;
        failing_vfs.xOpen = Open;
        failing_vfs.xDelete = Delete;
        failing_vfs.xAccess = Access;
        failing_vfs.xFullPathname = FullPathname;
        failing_vfs.xDlOpen = DlOpen;
        failing_vfs.xDlError = DlError;
        failing_vfs.xDlSym = DlSym;
        failing_vfs.xDlClose = DlClose;
        failing_vfs.xRandomness = Randomness;
        failing_vfs.xSleep = Sleep;
        failing_vfs.xCurrentTime = CurrentTime;
        failing_vfs.xGetLastError = GetLastError;
        failing_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
        // Passing 0 keeps the existing default VFS, so only connections that name kFailingVfsName
        // get failing writes.
        sqlite3_vfs_register(&failing_vfs, 0);
    });
}

// Takes effect on the next write to any open file, since Write reads the shared code on every
// call.
void FailWritesWith(int code) { failure = code; }

}  // namespace qelvora::history::testing
