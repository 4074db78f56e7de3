#include "imaging/decodingPool.h"

#include <malloc.h>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "imaging/decodingJob.h"
#include "platform/media/mediaError.h"
#include "platform/media/videoSource.h"

namespace glimora {
namespace {

using decoding::Job;

static_assert(DecodingPool::kDefaultVideoBudgetBytes == kVideoDecodingBudget);

// True when a slot other than the job's holds the frames of the job's source.
bool SharedElsewhere(const Tgifinfo& cache, const Job& job) {
    for (int slot = 0; slot < kUnusedSlot; ++slot)
        if (slot != job.slot && cache.HasSource(slot, job.source)) return true;
    return false;
}

// Thrown by a decoding's room when the decoding is to end: not a failure of the file's.
struct Stopped {};

// The room the cache has for a file decoded into `slot`: its budget less what it holds once the
// slot is emptied, which is what the file's install finds.
size_t RoomFor(const Tgifinfo& cache, int slot) {
    const size_t budget = cache.BudgetBytes();
    return budget - std::min(cache.UsedBytesWithout(slot), budget);
}

// Threads nobody waits for: each is joined here once it ends, on a thread of its own, so that it
// is gone whole (its stack, its thread-local state) while whoever started it went on. Never
// destroyed: a thread still stopping at the program's end finds it whole.
class Leftovers {
public:
    static Leftovers& Get() {
        static Leftovers* const leftovers = new Leftovers;
        return *leftovers;
    }

    void Adopt(std::thread thread) {
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(thread));
            if (!reaper_.joinable()) reaper_ = std::thread([this] { Reap(); });
        }
        changed_.notify_all();
    }

    // Whether every thread adopted has ended, waiting at most `limit`.
    bool Ended(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [this] { return waiting_.empty() && joining_ == 0; });
    }

private:
    Leftovers() = default;

    void Reap() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return !waiting_.empty(); });
            std::thread thread = std::move(waiting_.front());
            waiting_.pop_front();
            ++joining_;
            lock.unlock();
            thread.join();
            lock.lock();
            --joining_;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;  // a thread adopted, or joined
    std::deque<std::thread> waiting_;
    int joining_ = 0;
    std::thread reaper_;
};

// The threads that decode a batch of jobs, and the rules they wait by.
//
// The HEAD is the first job not yet installed (or left out); the installing thread adds the jobs
// to the cache in order, each once its decoding is done. A job is decoded by the batch's threads
// (off the installing thread) or, with no thread to spare, by the installing thread itself when
// it is the head. Who waits, and for what:
//
//  1. The head never waits. When it is to be decoded and no thread has taken it, a free worker
//     or the batch's head thread (which takes nothing but the head) takes it at once, beside
//     whatever the budgets hold. A job left out while the head thread decodes it keeps that
//     thread only until its decoding stops: a new head thread takes the heads from then on, and
//     the old one ends with that decoding. Once taken, the head's pictures wait for no room:
//     they have the room the cache has for them as the installing thread last saw it (what it
//     holds without the head's slot), and the first picture past it fails the file there, as
//     decoding it alone does; a job that becomes the head with pictures past it already fails
//     at its next frame. Only its own decoding stands between the head and its install.
//  2. Any other job is started in play-list order, only when its file's estimated need fits in
//     its budget (the decoding budget, or the videos' own) beside the files being decoded and,
//     for the decoding budget, the pictures waiting to be installed. The files being decoded all
//     come before it: jobs start in order. So it waits only for jobs before it to end.
//  3. A job decoding that is not the head keeps a new picture only while what the cache held at
//     the last look, the pictures waiting and that picture fit in the cache's budget; otherwise
//     it waits for an install, a failure or a cancel to give room back, or for becoming the
//     head. Every picture waiting belongs to a job started before it or to itself; it waits for
//     jobs before it.
//  4. The installing thread waits only for the head's decoding to end (or, in the background,
//     does not wait at all: it is told when a decoding ends).
//
// Every wait thus points at jobs before the waiter, towards the head, and ends at the latest when
// the waiter becomes the head; the head waits for nothing, its decoding ends (or is stopped, or
// refused), it is installed, and the next job is the head. By induction on the head, every job
// is installed: no ordering of threads, sizes or budgets can hang a batch. Each wait is on the
// batch's mutex, and everything that may end it (a job ending, an install, a cancel, a look at
// the cache, the end) notifies.
//
// What is held stays bounded: the non-head jobs' files within their budgets, their pictures
// within the cache's budget, and the head's own file and its pictures within the room the cache
// has for them. Jobs start in order, so when the head starts beside the budgets nothing after it
// runs yet, but for a head whose frames were to come from another slot that no longer holds
// them, or one decoded again.
//
// The outcome is decoding one by one, whatever the timing: a decoding away from the cache cannot
// know the room it will find, so it keeps its pictures as long as it may, and a picture past the
// whole budget, which no cache could take, fails it at once as alone it would. At the install the
// slot is emptied and the room judged exactly as a decoding then and there would
// (decoding::Install): pictures that do not fit, or that would have run out of room before the
// file's failure came, make the failure "does not fit". The room the head was judged by may
// change before its install: less (a picture of its own slot now held elsewhere) is judged there
// as above, and a head refused for less room than its install finds (the cache lost frames
// meanwhile) is decoded again.
//
// The batch's threads own it with its jobs: whoever started them goes on without waiting for
// them. Once stopped, a batch tells nobody anything: Stop and every call of `notify` take one
// lock, so that none runs once Stop has returned.
class Batch : public std::enable_shared_from_this<Batch> {
public:
    struct Budgets {
        size_t cache;     // the cache's budget
        size_t decoding;  // the files being decoded, and the pictures waiting
        size_t videos;    // the videos' decoders
    };
    // The cache as the installing thread sees it: what it holds, and the room it has for the
    // head's pictures.
    struct Cache {
        size_t used;
        size_t headRoom;
    };
    // Where the batch's threads go once started: to whoever waits for them.
    using Keep = std::function<void(std::thread)>;
    using OnPicture = std::function<void(const QString&)>;

    // `notify`, when given, is called on a decoding thread whenever a job is done, or has come
    // some way, for the installing thread to look.
    Batch(std::vector<Job> jobs, std::vector<bool> offThread, std::vector<size_t> needs, Budgets budgets, Cache cache,
          int frameSize, std::function<void()> notify, OnPicture onPicture, Keep keep)
        : jobs_(std::move(jobs)),
          budgets_(budgets),
          frameSize_(frameSize),
          notify_(std::move(notify)),
          onPicture_(std::move(onPicture)),
          keep_(std::move(keep)),
          slots_(jobs_.size()),
          progress_(std::make_unique<std::atomic<int>[]>(jobs_.size())),
          installed_(cache.used),
          headRoom_(cache.headRoom) {
        for (size_t j = 0; j < jobs_.size(); ++j) {
            slots_[j].offThread = offThread[j];
            slots_[j].need = needs[j];
        }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // The jobs, whose decodings the installing thread reads once they are done.
    std::vector<Job>& Jobs() { return jobs_; }

    // Starts `threads` workers, and with `headThread` the thread that takes the head when no
    // worker has: the installing thread then decodes nothing.
    void Start(int threads, bool headThread) {
        if (threads > 0 || headThread) ShareDecodingHeaps();
        for (int t = 0; t < threads; ++t) Spawn([](Batch& batch) { batch.Work(); });
        if (headThread) Spawn([generation = headGeneration_](Batch& batch) { batch.HeadWork(generation); });
    }

    // For an installing thread that decodes: job j, the head, is ready to install once this
    // returns. Decoded by no thread of the batch, it is left to the caller, which decodes it as
    // it installs it; taken by one, it is waited for.
    void WaitFor(size_t j) {
        std::unique_lock lock(mutex_);
        Slot& slot = slots_[j];
        if (slot.offThread && slot.state == State::Waiting) {
            slot.offThread = false;
            slot.state = State::Running;
            Reserve(j);
            return;
        }
        changed_.wait(lock, [&] { return !slot.offThread || slot.state == State::Done; });
    }

    // For an installing thread that does not decode: whether job j, the head, may be installed
    // now.
    bool Ready(size_t j) const {
        const std::lock_guard lock(mutex_);
        return !slots_[j].offThread || slots_[j].state == State::Done;
    }

    // What job j's file holds while it is decoded, estimated; 0 when it was to be decoded by no
    // thread of the batch.
    size_t Need(size_t j) const {
        const std::lock_guard lock(mutex_);
        return slots_[j].need;
    }

    // Whether job j, decoded, was refused for less room than `room`, which its install finds.
    bool Stale(size_t j, size_t room) const {
        const std::lock_guard lock(mutex_);
        const std::optional<size_t>& refused = slots_[j].refusedAt;
        return refused && room > *refused;
    }

    // Job j, the head, is to be decoded by the batch's threads after all: its frames were to come
    // from another slot that no longer holds them, or it was refused for less room than it now
    // has. Its file holds `need` meanwhile; what a decoding of it made goes.
    void Redo(size_t j, size_t need) {
        FrameSet discarded;
        {
            const std::lock_guard lock(mutex_);
            Slot& slot = slots_[j];
            Job& job = jobs_[j];
            Drop(j);
            slot.offThread = true;
            slot.state = State::Waiting;
            slot.need = need;
            slot.refusedAt.reset();
            slot.headThread = false;
            discarded = std::move(job.frames);
            job.frames = {};
            job.decoded = false;
            job.failure = {};
            job.keptBefore = 0;
            job.roomFirst = true;
            progress_[j] = 0;
        }
        changed_.notify_all();
    }

    // Nobody needs job j: its decoding stops at its next frame, or sooner; it starts no more.
    void Cancel(size_t j) {
        {
            const std::lock_guard lock(mutex_);
            slots_[j].cancelled = true;
            *jobs_[j].stop = true;
        }
        changed_.notify_all();
        roomChanged_.notify_all();
    }
    bool Cancelled(size_t j) const {
        const std::lock_guard lock(mutex_);
        return slots_[j].cancelled;
    }

    // Job j was installed, or left out; the cache is now `cache`, and job j + 1 the head. The
    // pictures of a job still decoding go when its decoding ends.
    void Passed(size_t j, Cache cache) {
        std::optional<int> newHeadThread;
        {
            const std::lock_guard lock(mutex_);
            Slot& slot = slots_[j];
            slot.passed = true;
            // Decoded by the caller as it installed it, or not at all.
            if (!slot.offThread) {
                Release(j);
                slot.state = State::Done;
            }
            if (slot.state == State::Done)
                Drop(j);
            else if (slot.headThread && slot.state == State::Running)
                // Left out while the head thread decodes it: that thread ends once the decoding
                // stops, and another takes the heads from here.
                newHeadThread = ++headGeneration_;
            installed_ = cache.used;
            headRoom_ = cache.headRoom;
            head_ = j + 1;
        }
        changed_.notify_all();
        roomChanged_.notify_all();
        if (newHeadThread) Spawn([generation = *newHeadThread](Batch& batch) { batch.HeadWork(generation); });
    }

    // The cache lost frames since the last install (a slot emptied, records deleted): what the
    // jobs judge their room by.
    void Look(Cache cache) {
        {
            const std::lock_guard lock(mutex_);
            installed_ = cache.used;
            headRoom_ = cache.headRoom;
        }
        roomChanged_.notify_all();
    }

    // How far the batch has come, 0..1000, the first `installed` jobs being in: each file counts
    // by its size.
    int Permille(size_t installed) const {
        double all = 0, done = 0;
        for (size_t j = 0; j < jobs_.size(); ++j) {
            const double weight = double(std::max<qint64>(jobs_[j].bytes, 1));
            all += weight;
            done += weight * (j < installed ? 1.0 : progress_[j].load() / 1000.0);
        }
        return all > 0 ? int(std::min(1000.0, 1000.0 * done / all)) : 1000;
    }

    // Stops every decoding soon, without waiting for it; nobody is told anything from now on.
    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            for (Job& job : jobs_) *job.stop = true;
        }
        changed_.notify_all();
        roomChanged_.notify_all();
        const std::lock_guard lock(notifyMutex_);
        silenced_ = true;
    }

private:
    enum class State { Waiting, Running, Done };
    struct Slot {
        bool offThread = false;  // decoded by the batch's threads
        State state = State::Waiting;
        bool cancelled = false;
        bool passed = false;              // installed, or left out
        bool headThread = false;          // taken by a head thread
        size_t need = 0;                  // what its file holds while decoded, estimated
        bool reserved = false;            // its need is counted in its budget
        size_t taken = 0;                 // the bytes of its pictures, held until installed or dropped
        std::optional<size_t> refusedAt;  // the head's room its pictures were refused for
    };

    // The room of a job decoded by the batch's threads: rules 1 and 3 of the class.
    class JobRoom : public decoding::Room {
    public:
        JobRoom(Batch& batch, size_t job) : batch_(batch), job_(job) {}
        void Take(size_t bytes) override {
            if (batch_.onPicture_) batch_.onPicture_(batch_.jobs_[job_].name);
            std::unique_lock lock(batch_.mutex_);
            Slot& slot = batch_.slots_[job_];
            for (;;) {
                if (batch_.stopping_ || slot.cancelled) throw Stopped();
                // No cache could take it: decoded alone, the file fails here or before.
                if (slot.taken + bytes > batch_.budgets_.cache)
                    decoding::NoRoom(batch_.jobs_[job_].name, batch_.budgets_.cache);
                if (batch_.head_ == job_) {
                    batch_.JudgeHead(job_, slot.taken + bytes);
                    break;
                }
                if (batch_.installed_ + batch_.held_ + bytes <= batch_.budgets_.cache) break;
                batch_.roomChanged_.wait(lock);
            }
            slot.taken += bytes;
            batch_.held_ += bytes;
        }
        void Step(int done, int total) override {
            if (batch_.stopping_ || *batch_.jobs_[job_].stop) throw Stopped();
            {
                const std::lock_guard lock(batch_.mutex_);
                if (batch_.head_ == job_) batch_.JudgeHead(job_, batch_.slots_[job_].taken);
            }
            if (total <= 0) return;
            const int permille = int(std::min<int64_t>(999, int64_t{done} * 1000 / total));
            std::atomic<int>& progress = batch_.progress_[job_];
            // Told in steps of a hundredth.
            if (permille / 10 > progress.load() / 10) {
                progress = permille;
                batch_.Notify();
            }
        }

    private:
        Batch& batch_;
        size_t job_;
    };

    // Under the lock, for job j, the head, whose pictures come to `bytes`: past the room the cache
    // has for them the file fails, as decoding it alone fails.
    void JudgeHead(size_t j, size_t bytes) {
        if (bytes <= headRoom_) return;
        slots_[j].refusedAt = headRoom_;
        decoding::NoRoom(jobs_[j].name, budgets_.cache);
    }

    void Notify() {
        const std::lock_guard lock(notifyMutex_);
        if (!silenced_ && notify_) notify_();
    }

    // Starts a thread that runs `body` on the batch, which it holds until it ends.
    void Spawn(std::function<void(Batch&)> body) {
        keep_(std::thread([batch = shared_from_this(), body = std::move(body)] { body(*batch); }));
    }

    // The budget job j's file holds its part of, with its limit.
    size_t& Holding(size_t j) { return jobs_[j].kind == AnimationKind::Video ? videos_ : decoding_; }
    void Reserve(size_t j) {
        Holding(j) += slots_[j].need;
        slots_[j].reserved = true;
    }
    void Release(size_t j) {
        if (slots_[j].reserved) Holding(j) -= slots_[j].need;
        slots_[j].reserved = false;
    }
    // Job j's pictures are gone, into the cache or dropped.
    void Drop(size_t j) {
        held_ -= slots_[j].taken;
        slots_[j].taken = 0;
    }

    // Whether job j, not the head, may start: rule 2 of the class.
    bool Fits(size_t j) const {
        const size_t need = slots_[j].need;
        if (jobs_[j].kind == AnimationKind::Video) return need <= budgets_.videos && videos_ <= budgets_.videos - need;
        const size_t taken = decoding_ + held_;
        return need <= budgets_.decoding && taken <= budgets_.decoding - need;
    }

    // The next job for a worker: the first of the batch's jobs from the head on that no one has
    // taken, when it is the head or fits; none while it does not. Sets `left` when no job is left
    // to take.
    std::optional<size_t> NextToStart(bool& left) const {
        for (size_t j = head_; j < jobs_.size(); ++j) {
            const Slot& slot = slots_[j];
            if (!slot.offThread || slot.state != State::Waiting || slot.cancelled) continue;
            left = true;
            if (j == head_ || Fits(j)) return j;
            return std::nullopt;
        }
        left = false;
        return std::nullopt;
    }

    // Decodes job j, taken and reserved, into its frames.
    void Run(size_t j) {
        Job& job = jobs_[j];
        JobRoom room(*this, j);
        bool stopped = false;
        try {
            decoding::Decode(job, room, frameSize_);
        } catch (const MediaError& error) {
            job.failure = error.Message();
        } catch (const Stopped&) {
            stopped = true;
        } catch (const DecodingStopped&) {
            stopped = true;
        } catch (...) {
            job.failure = Notice(NoticeId::AnimationCannotDecode, {job.name});
        }
        FrameSet discarded;
        {
            const std::lock_guard lock(mutex_);
            Slot& slot = slots_[j];
            Release(j);
            job.decoded = true;
            // A failed job keeps nothing, nor one nobody will install.
            if (stopped || slot.passed || !job.failure.IsEmpty()) {
                discarded = std::move(job.frames);
                job.frames = {};
                Drop(j);
            }
            slot.state = State::Done;
            progress_[j] = 1000;
        }
        changed_.notify_all();
        roomChanged_.notify_all();
        if (!stopped) Notify();
    }

    // Takes job j under the lock.
    void Take(size_t j) {
        slots_[j].state = State::Running;
        Reserve(j);
    }

    void Work() {
        for (;;) {
            size_t j = 0;
            {
                std::unique_lock lock(mutex_);
                for (;;) {
                    if (stopping_) return;
                    bool left = false;
                    const std::optional<size_t> next = NextToStart(left);
                    // A job made the batch's later is the head: the head thread takes it.
                    if (!left) return;
                    if (next) {
                        j = *next;
                        break;
                    }
                    changed_.wait(lock);
                }
                Take(j);
            }
            Run(j);
        }
    }

    // The head thread of `generation`, until a later one takes its place.
    void HeadWork(int generation) {
        for (;;) {
            size_t j = 0;
            {
                std::unique_lock lock(mutex_);
                const auto over = [&] { return stopping_ || generation != headGeneration_ || head_ >= jobs_.size(); };
                const auto headWaits = [&] {
                    const Slot& slot = slots_[head_];
                    return slot.offThread && slot.state == State::Waiting && !slot.cancelled;
                };
                changed_.wait(lock, [&] { return over() || headWaits(); });
                if (over()) return;
                j = head_;
                Take(j);
                slots_[j].headThread = true;
            }
            Run(j);
        }
    }

    std::vector<Job> jobs_;
    const Budgets budgets_;
    const int frameSize_;
    const std::function<void()> notify_;
    const OnPicture onPicture_;
    const Keep keep_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;      // a job was taken, done, cancelled or passed
    std::condition_variable roomChanged_;  // room in the cache may have come, or the head moved
    std::vector<Slot> slots_;
    std::unique_ptr<std::atomic<int>[]> progress_;  // each job's, 0..1000
    size_t installed_;                              // what the cache held at the last look
    size_t headRoom_;                               // the room the cache has for the head's pictures
    size_t held_ = 0;                               // the pictures decoded and not yet installed
    size_t decoding_ = 0;                           // what the files being decoded hold, estimated
    size_t videos_ = 0;                             // what the videos being decoded hold, estimated
    size_t head_ = 0;
    int headGeneration_ = 0;  // the head thread now taking the heads
    std::atomic<bool> stopping_ = false;
    std::mutex notifyMutex_;
    bool silenced_ = false;  // under notifyMutex_
};

// Which jobs the batch's threads decode, with what each will hold meanwhile; gives how many
// workers to start. The frames of a source are decoded once: for its first slot, or taken from a
// slot outside the batch that holds them already. A slot of the batch is emptied when its job
// comes, so the slots of the jobs before that one no longer count. With `alone`, the caller's
// thread decodes nothing: every file is left to the batch.
struct Plan {
    std::vector<bool> offThread;
    std::vector<size_t> needs;
    int workers = 0;
};

Plan PlanWork(const Tgifinfo& cache, const std::vector<Job>& jobs, const DecodingPool& pool, int frameSize,
              bool alone) {
    Plan plan{std::vector<bool>(jobs.size(), false), std::vector<size_t>(jobs.size(), 0), 0};
    std::set<int> emptied;
    int decoded = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
        const Job& job = jobs[j];
        if (job.kind != AnimationKind::None && job.planFailure.IsEmpty()) {
            bool shared = false;
            for (size_t k = 0; k < j && !shared; ++k)
                shared = jobs[k].kind != AnimationKind::None && jobs[k].source == job.source;
            for (int slot = 0; slot < kUnusedSlot && !shared; ++slot)
                shared = slot != job.slot && !emptied.contains(slot) && cache.HasSource(slot, job.source);
            plan.offThread[j] = !shared;
            decoded += shared ? 0 : 1;
        }
        emptied.insert(job.slot);
    }
    plan.workers = std::min(decoded, std::max(pool.Workers, 0));
    if (alone || (plan.workers > 0 && decoded > 1)) {
        for (size_t j = 0; j < jobs.size(); ++j)
            if (plan.offThread[j]) plan.needs[j] = decoding::TransientBytes(jobs[j], frameSize);
        return plan;
    }
    // One file, or no worker: the caller's thread decodes each as it installs it.
    plan.offThread.assign(jobs.size(), false);
    plan.workers = 0;
    return plan;
}

Batch::Budgets BudgetsOf(const Tgifinfo& cache, const DecodingPool& pool) {
    return {cache.BudgetBytes(), pool.BudgetBytes, pool.VideoBudgetBytes};
}

// The cache as the installing thread sees it, job k being the head.
Batch::Cache CacheAt(const Tgifinfo& cache, const std::vector<Job>& jobs, size_t k) {
    return {cache.UsedBytes(), k < jobs.size() ? RoomFor(cache, jobs[k].slot) : 0};
}

// The jobs of the files, each found and named before any decoding starts.
std::vector<Job> PlanFiles(const AnimationSources& sources, const std::vector<SlotFile>& files) {
    std::vector<Job> jobs(files.size());
    for (size_t j = 0; j < files.size(); ++j) {
        jobs[j].slot = files[j].Slot;
        jobs[j].name = files[j].Name;
        jobs[j].maxVideoFrames = sources.MaxVideoFrames;
        decoding::Plan(jobs[j], sources.AnimationsFolder, sources.FrameSize);
    }
    return jobs;
}

// What the workers' heaps held for the pictures decoded whole goes back, as do FFmpeg's
// libraries once no video is open, and the work bitmap is at the frame size again.
void AfterDecoding(Tgifinfo& cache, int frameSize) {
    ReleaseVideoSupport();
    malloc_trim(0);
    cache.WorkBitmap = gfx::Bitmap(frameSize, frameSize);
}

std::optional<DecodingPool>& TestPool() {
    static std::optional<DecodingPool> pool;
    return pool;
}

// A batch whose caller waits for its threads: stopped and joined when it goes.
struct Crew {
    std::shared_ptr<Batch> batch;
    std::vector<std::thread> threads;
    Crew() = default;
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;
    ~Crew() {
        if (batch) batch->Stop();
        for (std::thread& thread : threads) thread.join();
    }
};

}  // namespace

// A thread's first allocation gives it a heap of its own, which keeps what the thread freed for
// the thread's own later use: each worker would hold on to the memory of the files it decoded,
// and an open would cost a copy of it per worker. From then on no thread gets a new heap: the
// workers share those there are, and a file reuses what another freed.
void ShareDecodingHeaps() {
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_ARENA_MAX, 1); });
}

bool EndLeftoverDecodings(std::chrono::milliseconds limit) { return Leftovers::Get().Ended(limit); }

void LoadPlayListAnimations(const AnimationSources& sources, const DecodingPool& pool) {
    std::vector<Job> planned = PlanFiles(sources, PlayListFiles(sources));
    if (planned.empty()) return;
    Tgifinfo& cache = sources.FrameCache;
    std::vector<Notice> failures;
    {
        Plan plan = PlanWork(cache, planned, pool, sources.FrameSize, false);
        const Batch::Cache start = CacheAt(cache, planned, 0);
        Crew crew;
        // Only Start makes threads here, on this thread.
        crew.batch =
            std::make_shared<Batch>(std::move(planned), std::move(plan.offThread), std::move(plan.needs),
                                    BudgetsOf(cache, pool), start, sources.FrameSize, nullptr, pool.OnPicture,
                                    [&crew](std::thread thread) { crew.threads.push_back(std::move(thread)); });
        Batch& batch = *crew.batch;
        batch.Start(plan.workers, false);
        // The cache changes only here: the head's room is exact, and no head is refused for less.
        std::vector<Job>& jobs = batch.Jobs();
        for (size_t j = 0; j < jobs.size(); ++j) {
            batch.WaitFor(j);
            Notice failure = decoding::Install(cache, jobs[j], sources.FrameSize, true);
            if (!failure.IsEmpty()) failures.push_back(std::move(failure));
            batch.Passed(j, CacheAt(cache, jobs, j + 1));
        }
    }
    AfterDecoding(cache, sources.FrameSize);
    if (!failures.empty()) throw MediaError(Notice::Lines(std::move(failures)));
}

struct BackgroundDecoding::State {
    Tgifinfo& cache;
    int frameSize;
    std::shared_ptr<Batch> batch;  // shared with its threads, which end on their own
    size_t installed = 0;          // the jobs installed or left out so far
    bool finished = false;
    std::vector<Notice> failures;

    std::vector<Job>& Jobs() const { return batch->Jobs(); }
};

BackgroundDecoding::BackgroundDecoding(const AnimationSources& sources, const std::vector<SlotFile>& files,
                                       const DecodingPool& pool, std::function<void()> progress) {
    Tgifinfo& cache = sources.FrameCache;
    std::vector<Job> jobs = PlanFiles(sources, files);
    Plan plan = PlanWork(cache, jobs, pool, sources.FrameSize, true);
    const Batch::Cache start = CacheAt(cache, jobs, 0);
    auto batch =
        std::make_shared<Batch>(std::move(jobs), std::move(plan.offThread), std::move(plan.needs),
                                BudgetsOf(cache, pool), start, sources.FrameSize, std::move(progress), pool.OnPicture,
                                [](std::thread thread) { Leftovers::Get().Adopt(std::move(thread)); });
    state_ = std::make_unique<State>(State{cache, sources.FrameSize, std::move(batch), 0, false, {}});
    try {
        state_->batch->Start(plan.workers, true);
    } catch (...) {
        // The threads that did start end on their own.
        state_->batch->Stop();
        throw;
    }
}

BackgroundDecoding::~BackgroundDecoding() { state_->batch->Stop(); }

bool BackgroundDecoding::Install() {
    State& state = *state_;
    if (state.finished) return true;
    Batch& batch = *state.batch;
    std::vector<Job>& jobs = state.Jobs();
    // The cache may have lost frames since the last look: the jobs judge by what it holds now.
    batch.Look(CacheAt(state.cache, jobs, state.installed));
    for (; state.installed < jobs.size(); ++state.installed) {
        const size_t j = state.installed;
        Job& job = jobs[j];
        if (batch.Cancelled(j)) {
            batch.Passed(j, CacheAt(state.cache, jobs, j + 1));
            continue;
        }
        if (!batch.Ready(j)) return false;
        // Frames to come from another slot that no longer holds them, and a file refused for
        // less room than it now has, are decoded after all, by the batch: this thread decodes
        // nothing.
        if (job.kind != AnimationKind::None && job.planFailure.IsEmpty() && !SharedElsewhere(state.cache, job) &&
            (!job.decoded || batch.Stale(j, RoomFor(state.cache, job.slot)))) {
            const size_t need = batch.Need(j);
            batch.Redo(j, need > 0 ? need : decoding::TransientBytes(job, state.frameSize));
            return false;
        }
        Notice failure = decoding::Install(state.cache, job, state.frameSize, true);
        if (!failure.IsEmpty()) state.failures.push_back(std::move(failure));
        batch.Passed(j, CacheAt(state.cache, jobs, j + 1));
    }
    state.finished = true;
    AfterDecoding(state.cache, state.frameSize);
    return true;
}

void BackgroundDecoding::Cancel(int slot) {
    State& state = *state_;
    std::vector<Job>& jobs = state.Jobs();
    for (size_t j = state.installed; j < jobs.size(); ++j)
        if (jobs[j].slot == slot) state.batch->Cancel(j);
}

void BackgroundDecoding::ShiftSlots(int i) {
    State& state = *state_;
    if (i < 0 || i >= kMaxAnimations) return;
    Cancel(i);
    // The cache moves nothing after the last record.
    if (i == kMaxAnimations - 1) return;
    std::vector<Job>& jobs = state.Jobs();
    for (size_t j = state.installed; j < jobs.size(); ++j)
        if (jobs[j].slot > i && jobs[j].slot < kMaxAnimations) --jobs[j].slot;
}

bool BackgroundDecoding::Pending(int slot) const {
    const State& state = *state_;
    const std::vector<Job>& jobs = state.Jobs();
    for (size_t j = state.installed; j < jobs.size(); ++j)
        if (jobs[j].slot == slot && !state.batch->Cancelled(j)) return true;
    return false;
}

bool BackgroundDecoding::Needed() const {
    const State& state = *state_;
    for (size_t j = state.installed; j < state.Jobs().size(); ++j)
        if (!state.batch->Cancelled(j)) return true;
    return false;
}

qint64 BackgroundDecoding::Work() const {
    qint64 all = 0;
    for (const Job& job : state_->Jobs()) all += std::max<qint64>(job.bytes, 1);
    return all;
}

qint64 BackgroundDecoding::WorkDone() const { return Work() * Permille() / 1000; }

int BackgroundDecoding::Permille() const {
    return state_->finished ? 1000 : state_->batch->Permille(state_->installed);
}

const std::vector<Notice>& BackgroundDecoding::Failures() const { return state_->failures; }

DecodingPool DecodingPool::ForThisMachine() {
    if (TestPool()) return *TestPool();
    DecodingPool pool;
    // One processor stays with the caller's thread, which fills the window meanwhile, adds the
    // frames and decodes what no worker has taken: with it the pool is the size of the machine.
    pool.Workers = std::max(0, QThread::idealThreadCount() - 1);
    bool set = false;
    const int forced = qEnvironmentVariableIntValue("GLIMORA_DECODE_THREADS", &set);
    if (set && forced >= 0 && forced <= 256) pool.Workers = forced;
    return pool;
}

void DecodingPool::OverrideForTests(std::optional<DecodingPool> pool) { TestPool() = pool; }

}  // namespace glimora
