// Where the durable store waits for the disk. Each sync is milliseconds on a phone's flash, so
// none may land in a write made during play, and a fresh store's start-up makes few.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "TempDir.h"
#include "platform/sqlite/OpenStore.h"

namespace {

using testing_support::TempDir;

// The default file system of SQLite with every sync of every file counted.
class SyncCounter {
public:
    SyncCounter() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "tablerally-sync-counter";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~SyncCounter() {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    SyncCounter(const SyncCounter&) = delete;
    SyncCounter& operator=(const SyncCounter&) = delete;

    int Syncs() const { return syncs_; }

private:
    struct File {
        sqlite3_file base;
        SyncCounter* counter;
        sqlite3_file* real;  // SQLite's own file, in the bytes after this one
    };

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<SyncCounter*>(vfs->pAppData);
        File* f = reinterpret_cast<File*>(file);
        f->counter = self;
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
        f->base.pMethods = f->real->pMethods ? &kMethods : nullptr;
        return rc;
    }

    static const sqlite3_io_methods kMethods;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    int syncs_ = 0;
};

const sqlite3_io_methods SyncCounter::kMethods = {
    3,
    [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), b, n, at); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 at) {
        return Real(f)->pMethods->xWrite(Real(f), b, n, at);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
    [](sqlite3_file* f, int flags) {
        ++reinterpret_cast<File*>(f)->counter->syncs_;
        return Real(f)->pMethods->xSync(Real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
    [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
    [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags); },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) { return Real(f)->pMethods->xFetch(Real(f), at, n, out); },
    [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); },
};

// Syncs made by the first `writes` writes, each counted alone: the most any one of them made.
int MostSyncsInOneWrite(SyncCounter& counter, host::PrefStore& store, int writes) {
    int most = 0;
    for (int i = 0; i < writes; ++i) {
        const int before = counter.Syncs();
        store.SetInt("k" + std::to_string(i % 7), i);
        most = std::max(most, counter.Syncs() - before);
    }
    return most;
}

TEST(StoreSyncs, NoWriteWaitsForTheDiskAfterAnOpenOrACheckpoint) {
    SyncCounter counter;
    TempDir dir;
    {
        host::OpenedStore fresh = host::OpenDurableStore(dir.Path());
        ASSERT_TRUE(fresh.store) << fresh.error;
        EXPECT_EQ(MostSyncsInOneWrite(counter, *fresh.store, 50), 0) << "after a fresh open";
        for (int run = 0; run < 3; ++run) {
            EXPECT_TRUE(fresh.store->Checkpoint());
            EXPECT_EQ(MostSyncsInOneWrite(counter, *fresh.store, 50), 0) << "after checkpoint " << run;
        }
    }
    host::OpenedStore reopened = host::OpenDurableStore(dir.Path());
    ASSERT_TRUE(reopened.store) << reopened.error;
    EXPECT_EQ(MostSyncsInOneWrite(counter, *reopened.store, 50), 0) << "after a reopen";
    EXPECT_EQ(reopened.store->GetInt("k0"), 49);
}

// A fresh store syncs the log (and the folder that holds it), the file, and the restarted log's
// header once each; laying out the empty file needs none of its own.
TEST(StoreSyncs, AFreshStoreOpensWithFourSyncs) {
    SyncCounter counter;
    TempDir dir;
    host::OpenedStore fresh = host::OpenDurableStore(dir.Path());
    ASSERT_TRUE(fresh.store) << fresh.error;
    EXPECT_LE(counter.Syncs(), 4);
    EXPECT_GE(counter.Syncs(), 3);  // the empty store is on the disk before the game writes
}

}  // namespace
