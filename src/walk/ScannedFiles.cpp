#include "walk/ScannedFiles.h"

#include "platform/posix/FileAttributes.h"
#include "shared/PathNames.h"
#include "shared/Utf8.h"
#include "walk/FolderListing.h"
#include "walk/FolderRead.h"
#include "walk/SkipRules.h"

#include <algorithm>
#include <vector>

namespace fennaway {

namespace {

// Names whose attribute checks may wait at once, and how many one job checks: enough jobs to
// keep every thread of the pool waiting on a share, few enough that a local scan does not pay
// a job per name. While reads are fast a few jobs ahead keep the pool busy, and the names
// held ahead (and `-r`'s memory) stay small.
constexpr std::size_t kNamesAhead = 1024;
constexpr std::size_t kNamesAheadWhileFast = 64;
constexpr std::size_t kNamesPerJob = 8;

} // namespace

struct ScannedFiles::Checks {
    std::shared_ptr<CheckedFolder> folder;
    std::vector<std::string> names;
    std::vector<unsigned char> found; // NameCheck, per name
    ReadPool::Ticket job;             // none when `found` came checked with the walk

    void Run() {
        for (std::size_t i = 0; i < names.size(); ++i)
            found[i] = folder->Check(names[i]);
    }
};

// One thing the scan meets in order: a folder's start, a step that failed ahead of its turn,
// or a name.
struct ScannedFiles::Ahead {
    enum class Kind { Folder, Failure, Name };
    Kind kind;
    AddFolderStep step = AddFolderStep::ReadNames;
    std::exception_ptr failure;
    std::shared_ptr<Checks> checks;
    std::size_t index = 0;
};

FolderList FolderTree(const std::string& folder, ScanHost& host, const std::string& pattern) {
    FolderList folders{{folder + '/', {}}};
    AppendSubFolders(folders, host, pattern);
    return folders;
}

ScannedFiles::ScannedFiles(const FolderList& folders, std::string pattern, const StepRunner& step,
                           ScanHost& host, std::size_t batchBytes)
    : folders_(folders), pattern_(std::move(pattern)), step_(step), host_(host),
      batchBytes_(batchBytes) {}

ScannedFiles::~ScannedFiles() = default;

// Yields beyond the walk's own: the listing takes most of a scan's time, and input waits no
// longer than a frame while it runs.
bool ScannedFiles::Yield() {
    if (!stopped_ && !host_.Stopped()) {
        host_.Yield();
    }
    stopped_ = stopped_ || host_.Stopped();
    return !stopped_;
}

void ScannedFiles::Early(AddFolderStep step, const std::function<void()>& body) {
    try {
        body();
    } catch (...) {
        ahead_.push_back({Ahead::Kind::Failure, step, std::current_exception(), nullptr, 0});
    }
}

bool ScannedFiles::NextBatch() {
    bool more = false;
    Early(AddFolderStep::ReadNames, [&] {
        if (!names_) {
            names_ = std::make_unique<FolderNames>(
                folder_->path, pattern_, batchBytes_, [this] { return host_.Stopped(); },
                FolderNames::NotUtf8::Given);
        }
        more = names_->Next(batch_);
    });
    nextName_ = 0;
    if (!more) {
        names_.reset();
        batch_.Clear();
    }
    return more;
}

std::size_t ScannedFiles::NamesAheadBound() {
    return pool_.ReadsAreSlow() ? kNamesAhead : kNamesAheadWhileFast;
}

void ScannedFiles::ReadAhead() {
    std::shared_ptr<Checks> open;
    const auto post = [&] {
        if (open) {
            if (open->found.size() != open->names.size()) {
                open->found.assign(open->names.size(), kNotFile); // here, not in the pool's threads
                open->job = pool_.Post([checks = open] { checks->Run(); });
            }
            open.reset();
        }
    };
    const std::size_t bound = NamesAheadBound();
    while (namesAhead_ < bound && !stopped_) {
        if (nextName_ < batch_.size()) {
            if (!open) {
                open = std::make_shared<Checks>();
                open->folder = folder_;
            }
            if (!checked_.empty())
                open->found.push_back(checked_[nextName_]);
            open->names.emplace_back(batch_[nextName_++]);
            ahead_.push_back({Ahead::Kind::Name, {}, {}, open, open->names.size() - 1});
            ++namesAhead_;
            if (open->names.size() == kNamesPerJob)
                post();
            continue;
        }
        post();
        if (names_ && NextBatch())
            continue;
        if (nextFolder_ >= folders_.size() || host_.Stopped())
            break;
        ahead_.push_back({Ahead::Kind::Folder, {}, {}, nullptr, 0});
        const FolderListEntry& entry = folders_[nextFolder_++];
        std::string folder;
        Early(AddFolderStep::TakeFolder,
              [&] { folder = entry.path.substr(0, entry.path.size() - 1); });
        folder_ = std::make_shared<CheckedFolder>(std::move(folder));
        names_.reset();
        batch_.Clear();
        checked_.clear();
        nextName_ = 0;
        if (entry.read && entry.read->namesWhole) {
            // Read with the walk: no second reading, and no second check where it checked them.
            Early(AddFolderStep::ReadNames, [&] {
                batch_ = std::move(entry.read->names);
                if (entry.read->found.size() == batch_.size() &&
                    std::all_of(entry.read->checks.begin(), entry.read->checks.end(),
                                [](const ReadPool::Ticket& job) { return job->Done(); }))
                    checked_ = std::move(entry.read->found);
            });
            entry.read->namesWhole = false;
        } else {
            NextBatch();
        }
    }
    post();
}

bool ScannedFiles::Next(std::string& path) {
    while (!stopped_) {
        if (namesAhead_ < NamesAheadBound() / 2)
            ReadAhead();
        if (ahead_.empty())
            return false;
        const Ahead item = std::move(ahead_.front());
        ahead_.pop_front();
        switch (item.kind) {
        case Ahead::Kind::Folder:
            if (!Yield())
                return false;
            continue;
        case Ahead::Kind::Failure:
            step_(item.step, [&] { std::rethrow_exception(item.failure); });
            continue;
        case Ahead::Kind::Name:
            break;
        }
        --namesAhead_;
        if (!Yield()) {
            return false;
        }
        const Checks& checks = *item.checks;
        const std::string& name = checks.names[item.index];
        bool skip = false;
        step_(AddFolderStep::CheckLockName, [&] { skip = IsEditorLockName(name); });
        if (skip) {
            continue;
        }
        if (checks.job && !AwaitRead(pool_, checks.job, [this] { return host_.Stopped(); })) {
            stopped_ = true;
            return false;
        }
        std::string file;
        step_(AddFolderStep::JoinName, [&] { file = checks.folder->path + '/' + name; });
        bool taken = false;
        step_(AddFolderStep::AddFiles, [&] {
            if (checks.found[item.index] != kFile) {
                return;
            }
            // Paths are held as text, so such a name cannot be listed; it is named instead.
            if (!IsValidUtf8(name)) {
                host_.LeftOut({LeftOutReason::FileNameNotUtf8, FixPathSlashes(file)});
                return;
            }
            path = FixPathSlashes(file);
            taken = true;
        });
        if (taken) {
            return true;
        }
    }
    return false;
}

void ForEachScannedFile(const FolderList& folders, const std::string& pattern,
                        const StepRunner& step, ScanHost& host,
                        const std::function<void(const std::string& path)>& take) {
    ScannedFiles files(folders, pattern, step, host);
    for (std::string path; files.Next(path);) {
        // Taking the path is part of the step that found it, as its failures are.
        step(AddFolderStep::AddFiles, [&] { take(path); });
    }
}

} // namespace fennaway
