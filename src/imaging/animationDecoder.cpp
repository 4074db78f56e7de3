#include "imaging/animationDecoder.h"

#include <malloc.h>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <bitset>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gif/GIFImage.h"
#include "platform/gfx/canvas.h"
#include "platform/media/animationFile.h"
#include "platform/media/mediaError.h"
#include "platform/media/pictureFile.h"
#include "platform/media/videoSource.h"

namespace glimora {
namespace {

MediaError GifFailure(const QString& path, const Notice& reason) {
    return MediaError(Notice(NoticeId::CannotReadGif, {QDir::toNativeSeparators(path), reason}));
}

// Where the pictures of one file take their room from: the cache's budget, less what is kept
// besides them. Take() throws MediaError, naming the file, when the file's pictures do not fit.
// Step() tells how far the file's decoding has come, and throws when the decoding is to stop.
class Room {
public:
    virtual ~Room() = default;
    virtual void Take(size_t bytes) = 0;
    // `done` frames of `total` (0: not known) are decoded.
    virtual void Step(int done, int total) {
        (void)done;
        (void)total;
    }
};

[[noreturn]] void NoRoom(const QString& name, size_t budget) {
    throw MediaError(Notice(NoticeId::AnimationTooBig, {name, QString::number(budget >> 20)}));
}

// The room left in the cache as it is now: the decoding runs alone.
class CacheRoom : public Room {
public:
    CacheRoom(const Tgifinfo& cache, const QString& name)
        : name_(name), budget_(cache.BudgetBytes()), left_(budget_ - std::min(cache.UsedBytes(), budget_)) {}
    void Take(size_t bytes) override {
        if (bytes > left_) NoRoom(name_, budget_);
        left_ -= bytes;
    }

private:
    const QString& name_;
    size_t budget_;
    size_t left_;
};

// The frames of one file as they are decoded: a picture equal to the one before is shared with
// it, as the cache shares it, and costs no room.
class FrameSink {
public:
    explicit FrameSink(Room& room) : room_(room) {}

    // The file gives this many frames (0: not known), for telling how far its decoding has come.
    void Expect(int frames) { expected_ = frames; }

    // A frame showing a copy of the picture.
    void Add(int32_t number, const gfx::Bitmap& picture) {
        if (SameAsLast(picture)) return Repeat(number);
        Keep(number, std::make_unique<gfx::Bitmap>(picture));
    }
    // A frame showing the picture itself.
    void Add(int32_t number, gfx::Bitmap&& picture) {
        if (SameAsLast(picture)) return Repeat(number);
        Keep(number, std::make_unique<gfx::Bitmap>(std::move(picture)));
    }
    // A frame showing what the one before shows.
    void Repeat(int32_t number) {
        if (set_.Pictures.empty()) return Add(number, gfx::Bitmap());
        room_.Step(number + 1, expected_);
        set_.Numbers.push_back(number);
        set_.PictureOf.push_back(static_cast<uint32_t>(set_.Pictures.size() - 1));
    }
    FrameSet& Frames() { return set_; }

    // Forgets the frames numbered `number` and later, which must repeat the picture before them.
    void DropFrom(int32_t number) {
        while (!set_.Numbers.empty() && set_.Numbers.back() >= number) {
            set_.Numbers.pop_back();
            set_.PictureOf.pop_back();
        }
    }

private:
    bool SameAsLast(const gfx::Bitmap& picture) const {
        return !set_.Pictures.empty() && *set_.Pictures.back() == picture;
    }
    void Keep(int32_t number, std::unique_ptr<gfx::Bitmap> picture) {
        room_.Step(number + 1, expected_);
        const size_t bytes = Tgifinfo::PictureBytes(*picture);
        room_.Take(bytes);
        set_.Bytes += bytes;
        set_.Pictures.push_back(std::move(picture));
        set_.Numbers.push_back(number);
        set_.PictureOf.push_back(static_cast<uint32_t>(set_.Pictures.size() - 1));
    }

    Room& room_;
    FrameSet set_;
    int expected_ = 0;
};

// Every frame composed on the ones before it, as the file shows it after that frame. The
// pictures are kept at the size every reader samples them to, the frame size, on the screen
// points that sampling reads; a screen smaller than that in a direction keeps its own size
// there. What the display, the previews and the encoder make of them is unchanged.
//
// Each frame is composed as soon as it is read, and its pixels let go: a file costs one frame's
// pixels rather than all its frames'. What fails is what fails when the whole file is read
// first: the reading's faults, then the image's, then, in frame order, a frame that cannot be
// composed or a picture that does not fit. Anything but an exception of the library's (a
// decoding that is stopped) ends the reading at once.
void PaintGifFrames(FrameSink& sink, const QString& path, int frameSize) {
    TGIFImage image;
    std::optional<TGIFComposer> composer;
    int read = 0;        // the frames composed, or passed over, so far
    int lastShown = -1;  // the last frame with pixels
    int failedAt = -1;   // the first frame that could not be composed, and why
    std::exception_ptr failure;
    const auto composeRead = [&] {
        for (; read < image.Images.Count(); ++read) {
            TGIFSubImage& frame = image.Images.Items(read);
            const bool empty = frame.IsEmpty();
            if (!empty) lastShown = read;
            if (failedAt < 0) {
                try {
                    if (!composer)
                        composer.emplace(image, std::min(image.GetWidth(), frameSize),
                                         std::min(image.GetHeight(), frameSize));
                    // A frame without any colour table has no colours to show: the composer
                    // would leave it undrawn, which on the sign is a black frame. The file is
                    // unreadable instead, and the GIF unit says why.
                    if (!empty) frame.ObtainPalette();
                    // A frame that changes nothing repeats the picture.
                    if (composer->PaintFrame(read) || read == 0)
                        sink.Add(read, composer->Picture());
                    else
                        sink.Repeat(read);
                } catch (const std::exception&) {
                    failedAt = read;
                    failure = std::current_exception();
                }
            }
            frame.ReleaseData();
        }
    };
    // The reader tells its progress after each frame it has read.
    image.OnProgress = [&](GIFPersistent* sender, TProgressStage stage, int, bool, const gfx::Rect&,
                           const std::string&) {
        if (sender == &image.Images && stage == TProgressStage::psRunning) composeRead();
    };
    image.LoadFromFile(path);
    composeRead();

    const int width = image.GetWidth(), height = image.GetHeight();
    // An image-less block at the end (a trailing comment, say) shows nothing new.
    const int frames = lastShown + 1;
    if (frames == 0) throw GifFailure(path, Notice(NoticeId::NoPictureInIt));
    if (width <= 0 || height <= 0) throw GifFailure(path, Notice(NoticeId::ImageHasNoPixels));
    CheckImageSize(width, height);
    sink.DropFrom(frames);
    if (failure && failedAt < frames) std::rethrow_exception(failure);
}

// Unguarded, only the unit's own refusals become MediaError.
void DecodeGif(FrameSink& sink, const QString& path, int frameSize, bool guarded) {
    try {
        PaintGifFrames(sink, path, frameSize);
    } catch (const GIFException& error) {
        throw GifFailure(path, error.Message());
    } catch (const GIFOutOfMemory&) {
        if (!guarded) throw;
        throw GifFailure(path, Notice(NoticeId::OutOfMemory));
    } catch (const std::logic_error& error) {
        if (!guarded) throw;
        // A list index or scan line out of range: a damaged file the unit did not catch.
        throw GifFailure(path, NoticeOf(error));
    }
}

// Frame c is the picture shown at c × 100 ms, decoded straight to the frame size so that a long
// video takes little memory; the source refuses a video of more than maxFrames frames. The
// source is closed before returning.
void DecodeVideo(FrameSink& sink, const QString& path, int frameSize, int maxFrames, const std::atomic<bool>* stop) {
    const std::unique_ptr<VideoSource> video = OpenVideoSource(path, frameSize, maxFrames, stop);
    const int count = VideoFrameCount(video->DurationMs());
    sink.Expect(count);
    qint64 last = 0;
    for (int c = 0; c < count; ++c) {
        const QImage picture = video->PictureAt(VideoFrameTimeMs(c));
        // Until a later picture shows, the source gives the same image again: the frame repeats
        // the one before without sampling it anew.
        if (c > 0 && picture.cacheKey() == last)
            sink.Repeat(c);
        else
            sink.Add(c, StretchToSquare(picture, frameSize));
        last = picture.cacheKey();
    }
}

// What a slot's frames come from: the file as it is now, decoded at the frame size. Slots of
// the same source share their frames.
QString SourceOf(const QString& path, int frameSize) {
    const QFileInfo info(path);
    return QStringLiteral("%1|%2|%3|%4")
        .arg(info.canonicalFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(frameSize);
}

// One file to decode into one slot, found and named before any decoding starts.
struct Job {
    int slot = 0;
    QString name;  // as the record names it
    AnimationKind kind = AnimationKind::None;
    QString path;
    QString source;
    int maxVideoFrames = 0;      // a video of more frames is refused
    qint64 bytes = 0;            // the file's size, what its decoding costs roughly
    size_t need = 0;             // what its decoding holds at once besides its frames, estimated
    Notice failure;              // why it cannot be decoded, found while planning or decoding
    bool fromOtherSlot = false;  // a slot outside the batch holds its frames already
    int sameAs = -1;             // an earlier job of the batch decodes the same source
    bool onWorker = false;       // decoded by a worker thread (all but videos)
    FrameSet frames;             // what the decoding made
    // Set when the decoding is to stop: the batch ends, or nobody needs the file any more.
    std::shared_ptr<std::atomic<bool>> stop = std::make_shared<std::atomic<bool>>(false);
    bool cancelled = false;  // nobody needs the file: it is neither installed nor told
};

// Finds the job's file. Another kind needs nothing; a missing or refused file is its failure.
void Plan(Job& job, const QString& folder, int frameSize) {
    job.kind = AnimationKindOf(job.name);
    if (job.kind == AnimationKind::None) return;
    try {
        job.path = ResolveAnimationFile(folder, job.name);
        job.source = SourceOf(job.path, frameSize);
        job.bytes = QFileInfo(job.path).size();
    } catch (const MediaError& error) {
        job.failure = error.Message();
    }
}

// Decodes the job's file into its frames, taking their room as it goes. Every failure is a
// MediaError naming the file; unguarded, only the decoders' own refusals are.
void Decode(Job& job, Room& room, int frameSize, bool guarded = true) {
    FrameSink sink(room);
    try {
        switch (job.kind) {
            case AnimationKind::Gif:
                DecodeGif(sink, job.path, frameSize, guarded);
                break;
            case AnimationKind::Bitmap:
                sink.Add(0, StretchToSquare(ReadBmpFile(job.path), frameSize));
                break;
            case AnimationKind::Jpeg:
                // Sampled as it is decoded: the whole picture is never held.
                sink.Add(0, StretchToSquare(ReadJpegFileSampled(job.path, frameSize, gfx::NearestSource), frameSize));
                break;
            case AnimationKind::Video:
                DecodeVideo(sink, job.path, frameSize, job.maxVideoFrames, job.stop.get());
                break;
            case AnimationKind::None:
                break;
        }
    } catch (const MediaError&) {
        throw;
    } catch (const DecodingStopped&) {
        throw;
    } catch (const std::bad_alloc&) {
        if (!guarded) throw;
        throw MediaError(Notice(NoticeId::AnimationOutOfMemory, {job.name}));
    } catch (const std::exception& error) {
        if (!guarded) throw;
        // The file could not be opened or read after all (the GIF unit's stream names it).
        throw MediaError(NoticeOf(error));
    }
    job.frames = std::move(sink.Frames());
}

// The file's frames into the job's slot, which is emptied first; the frames come from another
// slot of the same source when there is one. Returns the failure, empty when none.
Notice InstallFrames(Tgifinfo& cache, Job& job, int frameSize, bool guarded) {
    cache.Slot = job.slot;
    cache.ClearSlot(job.slot);
    if (job.kind == AnimationKind::None) return {};
    if (!job.failure.IsEmpty()) return job.failure;
    if (cache.ShareFrames(job.slot, job.source)) return {};
    // Not decoded yet: a video, a file that failed for an earlier slot, or the only file.
    if (!job.onWorker) {
        try {
            CacheRoom room(cache, job.name);
            Decode(job, room, frameSize, guarded);
        } catch (const MediaError& error) {
            job.failure = error.Message();
            return job.failure;
        }
    }
    if (!job.frames.Numbers.empty()) cache.FrameNumber = job.frames.Numbers.back();
    if (!cache.AddFrames(job.slot, std::move(job.frames))) {
        try {
            NoRoom(job.name, cache.BudgetBytes());
        } catch (const MediaError& error) {
            job.failure = error.Message();
            return job.failure;
        }
    }
    cache.SetSource(job.slot, job.source);
    return {};
}

// As InstallFrames; the slot keeps the failure, so that whoever finds it empty can say why.
Notice Install(Tgifinfo& cache, Job& job, int frameSize, bool guarded) {
    Notice failure = InstallFrames(cache, job, frameSize, guarded);
    if (!failure.IsEmpty()) cache.SetFailure(job.slot, failure);
    return failure;
}

// A thread's first allocation gives it a heap of its own, which keeps what the thread freed for
// the thread's own later use: each worker would hold on to the memory of the files it decoded,
// and an open would cost a copy of it per worker. From the first pool on, no thread gets a new
// heap: the workers share those there are, and a file reuses what another freed.
void ShareHeaps() {
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_ARENA_MAX, 1); });
}

// True when a slot other than the job's holds the frames of the job's source.
bool SharedElsewhere(const Tgifinfo& cache, const Job& job) {
    for (int slot = 0; slot < kUnusedSlot; ++slot)
        if (slot != job.slot && cache.HasSource(slot, job.source)) return true;
    return false;
}

// The workers of one batch: each takes the first job, the largest files first, that no one has
// taken and whose file fits in the pool's budget beside the files being decoded and the
// pictures waiting to be installed (or any job while no file is being decoded), and decodes it
// into the job's own frames; the installing thread installs them in play-list order as they are
// done. While a worker's pictures would take the cache past its budget with those decoded
// before, it waits until every job before its own is installed, and then finds out, as a
// decoding alone would, whether they fit: so what is kept never runs far past the budget, and
// the outcome is the same whatever the timing.
//
// The job to be installed next may find every worker waiting for room behind it. The installing
// thread then decodes it itself; or, when it must not decode (it is the window's), a thread of
// the batch's own that takes only that job.
class Batch {
public:
    // `notify`, when given, is called on a decoding thread whenever a job is done, or has come
    // some way, for the installing thread to look.
    Batch(std::vector<Job>& jobs, const Tgifinfo& cache, int frameSize, size_t decodingBudget,
          std::function<void()> notify = {})
        : jobs_(jobs),
          done_(jobs.size(), false),
          frameSize_(frameSize),
          budget_(cache.BudgetBytes()),
          decodingBudget_(decodingBudget),
          taken_(jobs.size(), 0),
          reserved_(jobs.size(), 0),
          progress_(std::make_unique<std::atomic<int>[]>(jobs.size())),
          installed_(cache.UsedBytes()),
          notify_(std::move(notify)) {
        claimed_.resize(jobs_.size());
        for (size_t j = 0; j < jobs_.size(); ++j) {
            claimed_[j] = !jobs_[j].onWorker;
            if (jobs_[j].onWorker) queue_.push_back(j);
        }
        // The largest files first: the last to finish is then a small one, and their pictures,
        // decoded whole on the way, are gone before most of the frames are kept.
        std::stable_sort(queue_.begin(), queue_.end(),
                         [this](size_t a, size_t b) { return jobs_[a].bytes > jobs_[b].bytes; });
    }
    ~Batch() { Stop(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Starts `threads` workers, and with `headThread` the thread that decodes the next job to
    // install when no worker has taken it.
    void Start(int threads, bool headThread) {
        if (threads > 0 || headThread) ShareHeaps();
        for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { Work(); });
        if (headThread) workers_.emplace_back([this] { HeadWork(); });
    }

    // Waits until job j is decoded; a job no worker decodes is ready at once. A job no worker
    // has taken yet is left to the caller's thread (Install decodes it): with the largest files
    // taken first, the workers may all be waiting for room behind it. Its file takes its part
    // of the budget first, before any other file is taken.
    void WaitFor(size_t j) {
        std::unique_lock lock(mutex_);
        if (!claimed_[j]) {
            jobs_[j].onWorker = false;
            TakeNext(lock, j);
            return;
        }
        changed_.wait(lock, [&] { return done_[j] || !jobs_[j].onWorker; });
    }

    // Nobody needs job j any more: its decoding stops at its next frame.
    void Cancel(size_t j) {
        const std::lock_guard lock(mutex_);
        jobs_[j].cancelled = true;
        *jobs_[j].stop = true;
        roomChanged_.notify_all();
    }

    // True when job j is decoded, or no one decodes it.
    bool Ready(size_t j) {
        const std::lock_guard lock(mutex_);
        return done_[j] || !jobs_[j].onWorker;
    }

    // Job j, next to be installed, must be decoded after all (its frames were to come from
    // another slot that no longer holds them); its file holds `need` meanwhile. The batch's own
    // thread takes it.
    void DecodeNext(size_t j, size_t need) {
        {
            const std::lock_guard lock(mutex_);
            jobs_[j].need = need;
            jobs_[j].onWorker = true;
            claimed_[j] = false;
            done_[j] = false;
        }
        changed_.notify_all();
    }

    // Job j was installed (or failed): the cache now holds `used` bytes, and job j + 1 leads.
    void Installed(size_t j, size_t used) {
        {
            const std::lock_guard lock(mutex_);
            held_ -= jobs_[j].onWorker ? taken_[j] : 0;
            Release(j);
            installed_ = used;
            head_ = j + 1;
        }
        changed_.notify_all();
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

private:
    // The room a worker's job takes: see the class.
    class WorkerRoom : public Room {
    public:
        WorkerRoom(Batch& batch, size_t job) : batch_(batch), job_(job) {}
        void Take(size_t bytes) override {
            std::unique_lock lock(batch_.mutex_);
            bool stalled = false;
            // While this file waits for room, the one to be installed next must not wait for its
            // part of the decoding budget; those who wait for that are told once.
            const size_t share = batch_.jobs_[job_].kind == AnimationKind::Video ? 0 : batch_.reserved_[job_];
            const auto stall = [&](bool on) {
                if (on == stalled) return;
                stalled = on;
                if (on) {
                    batch_.stalled_ += share;
                    batch_.changed_.notify_all();
                } else {
                    batch_.stalled_ -= share;
                }
            };
            for (;;) {
                if (batch_.stopping_ || *batch_.jobs_[job_].stop) {
                    stall(false);
                    throw Stopped();
                }
                if (batch_.head_ == job_) {
                    stall(false);
                    const size_t left = batch_.budget_ - std::min(batch_.installed_, batch_.budget_);
                    if (batch_.taken_[job_] + bytes > left) NoRoom(batch_.jobs_[job_].name, batch_.budget_);
                    break;
                }
                if (batch_.installed_ + batch_.held_ + bytes <= batch_.budget_) {
                    stall(false);
                    break;
                }
                stall(true);
                // Only an install, a failed job's pictures let go, or the end brings room.
                batch_.roomChanged_.wait(lock);
            }
            batch_.taken_[job_] += bytes;
            batch_.held_ += bytes;
        }
        void Step(int done, int total) override {
            if (batch_.stopping_ || *batch_.jobs_[job_].stop) throw Stopped();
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
    struct Stopped {};

    void Notify() {
        if (notify_) notify_();
    }

    // Whether job j's file may be decoded now: it fits in the budget beside the files being
    // decoded and the pictures waiting to be installed, or no other file is being decoded. The
    // next job to be installed counts neither the pictures, which wait for it, nor the files
    // whose pictures wait for room in the cache. A video's decoder holds pictures of its own
    // size, many times a file's window: videos take their room from a budget of their own,
    // beside the other files, and fit while no other video is being decoded, or in what the
    // others leave of it.
    bool Fits(size_t j) const {
        if (jobs_[j].kind == AnimationKind::Video)
            return videos_ == 0 || jobs_[j].need <= kVideoDecodingBudget - std::min(videos_, kVideoDecodingBudget);
        const bool next = j == head_;
        const size_t files = decoding_ - (next ? stalled_ : 0);
        const size_t taken = files + (next ? 0 : held_);
        return files == 0 || jobs_[j].need <= decodingBudget_ - std::min(taken, decodingBudget_);
    }
    // The budget job j's file holds its part of.
    size_t& Holding(size_t j) { return jobs_[j].kind == AnimationKind::Video ? videos_ : decoding_; }
    void Reserve(size_t j) {
        reserved_[j] = jobs_[j].need;
        Holding(j) += reserved_[j];
    }
    void Release(size_t j) {
        Holding(j) -= reserved_[j];
        reserved_[j] = 0;
    }

    // Takes job j, the next to be installed, once its file fits; meanwhile no worker takes
    // another file. False when the batch stops first.
    bool TakeNext(std::unique_lock<std::mutex>& lock, size_t j) {
        claimed_[j] = true;
        nextWaits_ = true;
        changed_.wait(lock, [&] { return stopping_ || Fits(j); });
        nextWaits_ = false;
        if (stopping_) return false;
        Reserve(j);
        changed_.notify_all();
        return true;
    }

    // The first job in the queue's order that no one has taken and that fits; none while the
    // next job to install waits for its file to fit.
    std::optional<size_t> NextThatFits() {
        while (next_ < queue_.size() && claimed_[queue_[next_]]) ++next_;
        if (nextWaits_) return std::nullopt;
        for (size_t q = next_; q < queue_.size(); ++q)
            if (!claimed_[queue_[q]] && Fits(queue_[q])) return queue_[q];
        return std::nullopt;
    }

    // Decodes job j, taken and reserved, into its frames.
    void Run(size_t j) {
        Job& job = jobs_[j];
        WorkerRoom room(*this, j);
        bool stopped = false;
        try {
            Decode(job, room, frameSize_);
        } catch (const MediaError& error) {
            job.failure = error.Message();
        } catch (const Stopped&) {
            stopped = true;
        } catch (const DecodingStopped&) {
            stopped = true;
        } catch (...) {
            job.failure = Notice(NoticeId::AnimationCannotDecode, {job.name});
        }
        bool freed = false;
        {
            const std::lock_guard lock(mutex_);
            // The file and its pictures as read are gone; a failed job keeps nothing.
            Release(j);
            if (!job.failure.IsEmpty() || stopped) {
                freed = taken_[j] > 0;
                held_ -= taken_[j];
                taken_[j] = 0;
                job.frames = {};
            }
            done_[j] = true;
            progress_[j] = 1000;
        }
        changed_.notify_all();
        if (freed) roomChanged_.notify_all();
        if (!stopped) Notify();
    }

    void Work() {
        for (;;) {
            size_t j = 0;
            {
                std::unique_lock lock(mutex_);
                for (;;) {
                    if (stopping_) return;
                    const std::optional<size_t> fit = NextThatFits();
                    if (next_ >= queue_.size()) return;
                    if (fit) {
                        j = *fit;
                        break;
                    }
                    changed_.wait(lock);
                }
                claimed_[j] = true;
                Reserve(j);
            }
            Run(j);
        }
    }

    // The batch's own thread in place of an installing thread that decodes nothing: whenever the
    // next job to install is one no worker has taken, it takes it.
    void HeadWork() {
        for (;;) {
            size_t j = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_ || head_ >= jobs_.size() || !claimed_[head_]; });
                if (stopping_ || head_ >= jobs_.size()) return;
                j = head_;
                if (!TakeNext(lock, j)) return;
            }
            Run(j);
        }
    }

    void Stop() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            next_ = queue_.size();
            for (Job& job : jobs_) *job.stop = true;
        }
        changed_.notify_all();
        roomChanged_.notify_all();
        for (std::thread& worker : workers_) worker.join();
        workers_.clear();
    }

    std::vector<Job>& jobs_;
    std::vector<size_t> queue_;
    std::vector<bool> done_;
    const int frameSize_;
    const size_t budget_;
    const size_t decodingBudget_;
    size_t next_ = 0;            // the first place in the queue not known to be taken
    std::vector<bool> claimed_;  // taken by a worker, or by the caller's thread
    std::mutex mutex_;
    std::condition_variable changed_;               // a job was taken, done or installed, or a file stalled
    std::condition_variable roomChanged_;           // room in the cache may have come
    std::vector<size_t> taken_;                     // the bytes each job's pictures took
    std::vector<size_t> reserved_;                  // the part of the decoding budget each job's file holds
    std::unique_ptr<std::atomic<int>[]> progress_;  // each job's, 0..1000
    size_t installed_;                              // what the cache holds
    size_t held_ = 0;                               // what decoded pictures not yet installed hold
    size_t decoding_ = 0;                           // what the files being decoded hold, as estimated
    size_t videos_ = 0;                             // what the videos being decoded hold, as estimated
    size_t stalled_ = 0;                            // the part of decoding_ whose files wait for room in the cache
    size_t head_ = 0;                               // the first job not yet installed
    bool nextWaits_ = false;                        // the job to install next waits for its file to fit
    std::atomic<bool> stopping_ = false;
    std::function<void()> notify_;
    std::vector<std::thread> workers_;
};

// What decoding the job's file holds at once besides its frames, from the file's header: a GIF
// is read through a window, one frame of at most its screen's pixels at a time, composed on a
// picture at the frame size with a copy of what the frame covers; a still picture is read whole
// into one picture of its size; a video holds the pictures its decoder keeps.
size_t TransientBytes(const Job& job, int frameSize) {
    switch (job.kind) {
        case AnimationKind::Gif: {
            const GIFScreen screen = ReadGIFScreen(job.path);
            return std::min(size_t(job.bytes), FileStream::kWindowBytes) +
                   size_t(screen.Width) * size_t(screen.Height) + size_t{8} * size_t(frameSize) * size_t(frameSize);
        }
        case AnimationKind::Bitmap:
        case AnimationKind::Jpeg: {
            const QSize size = QImageReader(job.path).size();
            return size_t(job.bytes) + (size.isValid() ? size_t{4} * size_t(size.width()) * size_t(size.height()) : 0);
        }
        case AnimationKind::Video: {
            const QSize size = AviPictureSize(job.path);
            return VideoDecodingBytes(size.width(), size.height(),
                                      VideoDecodingThreads(size.width(), size.height(), QThread::idealThreadCount()));
        }
        case AnimationKind::None:
            break;
    }
    return 0;
}

// Marks which jobs the workers decode, and what each will hold while decoded; gives how many
// workers to start. The frames of a source are decoded once: for its first slot, or taken from
// a slot outside the batch that already holds them. A slot of the batch is emptied when its job
// comes, so the slots of the jobs before that one no longer count. With `alone`, the caller's
// thread decodes nothing: every file is left to the batch.
int PlanWork(const Tgifinfo& cache, std::vector<Job>& jobs, const DecodingPool& pool, int frameSize, bool alone) {
    std::set<int> emptied;
    for (size_t j = 0; j < jobs.size(); ++j) {
        Job& job = jobs[j];
        if (job.kind != AnimationKind::None && job.failure.IsEmpty()) {
            for (size_t k = 0; k < j && job.sameAs < 0; ++k)
                if (jobs[k].source == job.source && jobs[k].kind != AnimationKind::None) job.sameAs = int(k);
            if (job.sameAs < 0)
                for (int slot = 0; slot < kUnusedSlot && !job.fromOtherSlot; ++slot)
                    job.fromOtherSlot =
                        slot != job.slot && !emptied.contains(slot) && cache.HasSource(slot, job.source);
            job.onWorker = job.sameAs < 0 && !job.fromOtherSlot;
        }
        emptied.insert(job.slot);
    }
    const int workers = int(std::count_if(jobs.begin(), jobs.end(), [](const Job& j) { return j.onWorker; }));
    const int threads = std::min(workers, pool.Workers);
    if (alone || (threads > 0 && workers > 1)) {
        for (Job& job : jobs)
            if (job.onWorker) job.need = TransientBytes(job, frameSize);
        return threads;
    }
    for (Job& job : jobs) job.onWorker = false;
    return 0;
}

// Adds the jobs' frames to their slots in order as the batch decodes them; gives each failure in
// order.
std::vector<Notice> InstallAll(Tgifinfo& cache, std::vector<Job>& jobs, Batch& batch, int frameSize, bool guarded) {
    std::vector<Notice> failures;
    for (size_t j = 0; j < jobs.size(); ++j) {
        batch.WaitFor(j);
        Job& job = jobs[j];
        Notice failure = Install(cache, job, frameSize, guarded);
        if (!failure.IsEmpty()) failures.push_back(std::move(failure));
        batch.Installed(j, cache.UsedBytes());
    }
    return failures;
}

// Decodes the jobs into their slots, in order, the files decoded side by side on the pool;
// gives each failure in order.
std::vector<Notice> RunJobs(Tgifinfo& cache, std::vector<Job>& jobs, const DecodingPool& pool, int frameSize,
                            bool guarded) {
    if (jobs.empty()) return {};
    const int threads = PlanWork(cache, jobs, pool, frameSize, false);
    Batch batch(jobs, cache, frameSize, pool.BudgetBytes);
    batch.Start(threads, false);
    return InstallAll(cache, jobs, batch, frameSize, guarded);
}

QString RecordName(const FixedString<250>& name, CodePage page) { return DecodeText(name.view(), page); }

}  // namespace

AnimationKind AnimationKindOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return AnimationKind::None;
    const QString ext = name.mid(dot).toUpper();
    if (ext == QLatin1String(".GIF") || ext == QLatin1String(".CRS")) return AnimationKind::Gif;
    if (ext == QLatin1String(".BMP")) return AnimationKind::Bitmap;
    if (ext == QLatin1String(".JPG")) return AnimationKind::Jpeg;
    if (ext == QLatin1String(".AVI")) return AnimationKind::Video;
    return AnimationKind::None;
}

gfx::Bitmap StretchToSquare(const QImage& picture, int size) {
    gfx::Bitmap result(size, size);
    if (picture.isNull() || size <= 0) return result;
    const QImage rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    const int sw = rgb.width(), sh = rgb.height();
    std::vector<int> columns(static_cast<size_t>(size));
    for (int x = 0; x < size; ++x) columns[static_cast<size_t>(x)] = gfx::NearestSource(x, sw, size);
    for (int y = 0; y < size; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(gfx::NearestSource(y, sh, size)));
        std::span<uint32_t> out = result.rgbLine(y);
        for (int x = 0; x < size; ++x) out[static_cast<size_t>(x)] = in[columns[static_cast<size_t>(x)]] | 0xFF000000u;
    }
    return result;
}

namespace {

void DecodeOne(Tgifinfo& cache, int slot, const QString& folder, const QString& name, int frameSize, int maxVideoFrames,
               bool guarded) {
    // The work bitmap ends at the frame size whatever happened.
    struct WorkBitmapReset {
        Tgifinfo& cache;
        int size;
        ~WorkBitmapReset() { cache.WorkBitmap = gfx::Bitmap(size, size); }
    } reset{cache, frameSize};
    std::vector<Job> jobs(1);
    jobs[0].slot = slot;
    jobs[0].name = name;
    jobs[0].maxVideoFrames = maxVideoFrames;
    Plan(jobs[0], folder, frameSize);
    // One file is decoded on the caller's thread.
    const std::vector<Notice> failures = RunJobs(cache, jobs, DecodingPool{}, frameSize, guarded);
    if (!failures.empty()) throw MediaError(failures.front());
}

}  // namespace

void DecodeAnimationFile(Tgifinfo& cache, int slot, const QString& folder, const QString& name, int frameSize,
                         int maxVideoFrames) {
    DecodeOne(cache, slot, folder, name, frameSize, maxVideoFrames, true);
}

void DecodeAnimationFileUnguarded(Tgifinfo& cache, int slot, const QString& folder, const QString& name, int frameSize,
                                  int maxVideoFrames) {
    DecodeOne(cache, slot, folder, name, frameSize, maxVideoFrames, false);
}

void LoadAnimation(const AnimationSources& sources, int n) {
    if (n < 0 || n >= kMaxAnimations) return;
    DecodeAnimationFile(sources.FrameCache, n, sources.AnimationsFolder,
                        RecordName(sources.Project.Animation(n).FileName, sources.NamePage), sources.FrameSize,
                        sources.MaxVideoFrames);
}

namespace {

// The jobs of the files, each found and named before any decoding starts.
std::vector<Job> PlanFiles(const AnimationSources& sources, const std::vector<SlotFile>& files) {
    std::vector<Job> jobs;
    jobs.reserve(files.size());
    for (const SlotFile& file : files) {
        Job& job = jobs.emplace_back();
        job.slot = file.Slot;
        job.name = file.Name;
        job.maxVideoFrames = sources.MaxVideoFrames;
        Plan(job, sources.AnimationsFolder, sources.FrameSize);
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

}  // namespace

std::vector<SlotFile> PlayListFiles(const AnimationSources& sources) {
    std::vector<SlotFile> files;
    std::bitset<kMaxAnimations> planned;
    const int count = sources.Project.PlayItems();
    for (int i = 0; i < count; ++i) {
        const int code = sources.Project.PlayCode(i);
        if (code < 0 || code >= kMaxAnimations || planned.test(static_cast<size_t>(code))) continue;
        planned.set(static_cast<size_t>(code));
        files.push_back({code, RecordName(sources.Project.Animation(code).FileName, sources.NamePage)});
    }
    return files;
}

SlotFile AnimationFile(const AnimationSources& sources, int n) {
    return {n, RecordName(sources.Project.Animation(n).FileName, sources.NamePage)};
}

SlotFile ArrowFile(const AnimationSources& sources, int i) {
    const bool right = i == kRightArrowSlot;
    const ParkingFields parking = sources.Project.Parking();
    return {right ? kRightArrowSlot : kLeftArrowSlot,
            RecordName(right ? parking.Record.FileName : parking.LeftArrowName, sources.NamePage)};
}

void LoadPlayListAnimations(const AnimationSources& sources, const DecodingPool& pool) {
    std::vector<Job> jobs = PlanFiles(sources, PlayListFiles(sources));
    if (jobs.empty()) return;
    std::vector<Notice> failures;
    {
        const int threads = PlanWork(sources.FrameCache, jobs, pool, sources.FrameSize, false);
        Batch batch(jobs, sources.FrameCache, sources.FrameSize, pool.BudgetBytes);
        batch.Start(threads, false);
        failures = InstallAll(sources.FrameCache, jobs, batch, sources.FrameSize, true);
    }
    AfterDecoding(sources.FrameCache, sources.FrameSize);
    if (!failures.empty()) throw MediaError(Notice::Lines(std::move(failures)));
}

struct BackgroundDecoding::State {
    Tgifinfo& cache;
    int frameSize;
    std::vector<Job> jobs;
    std::unique_ptr<Batch> batch;
    size_t installed = 0;  // the jobs installed so far
    std::vector<Notice> failures;
};

BackgroundDecoding::BackgroundDecoding(const AnimationSources& sources, const std::vector<SlotFile>& files,
                                       const DecodingPool& pool, std::function<void()> progress)
    : state_(
          std::make_unique<State>(State{sources.FrameCache, sources.FrameSize, PlanFiles(sources, files), {}, 0, {}})) {
    State& state = *state_;
    const int threads = PlanWork(state.cache, state.jobs, pool, state.frameSize, true);
    state.batch =
        std::make_unique<Batch>(state.jobs, state.cache, state.frameSize, pool.BudgetBytes, std::move(progress));
    state.batch->Start(threads, true);
}

// The workers stop with the batch: those waiting for room at once, the others at their next
// frame.
BackgroundDecoding::~BackgroundDecoding() = default;

bool BackgroundDecoding::Install() {
    State& state = *state_;
    if (state.batch == nullptr) return true;
    for (; state.installed < state.jobs.size(); ++state.installed) {
        const size_t j = state.installed;
        Job& job = state.jobs[j];
        if (!state.batch->Ready(j)) return false;
        if (job.cancelled) {
            state.batch->Installed(j, state.cache.UsedBytes());
            continue;
        }
        // Frames to come from another slot that no longer holds them are decoded after all, on
        // the batch's thread: this thread decodes nothing.
        if (job.kind != AnimationKind::None && job.failure.IsEmpty() && !job.onWorker &&
            !SharedElsewhere(state.cache, job)) {
            state.batch->DecodeNext(j, TransientBytes(job, state.frameSize));
            return false;
        }
        Notice failure = glimora::Install(state.cache, job, state.frameSize, true);
        if (!failure.IsEmpty()) state.failures.push_back(std::move(failure));
        state.batch->Installed(j, state.cache.UsedBytes());
    }
    state.batch.reset();
    AfterDecoding(state.cache, state.frameSize);
    return true;
}

void BackgroundDecoding::Cancel(int slot) {
    State& state = *state_;
    if (state.batch == nullptr) return;
    for (size_t j = state.installed; j < state.jobs.size(); ++j)
        if (state.jobs[j].slot == slot && !state.jobs[j].cancelled) state.batch->Cancel(j);
}

void BackgroundDecoding::ShiftSlots(int i) {
    State& state = *state_;
    if (state.batch == nullptr || i < 0 || i >= kMaxAnimations) return;
    Cancel(i);
    // The cache moves nothing after the last record.
    if (i == kMaxAnimations - 1) return;
    for (size_t j = state.installed; j < state.jobs.size(); ++j)
        if (state.jobs[j].slot > i && state.jobs[j].slot < kMaxAnimations) --state.jobs[j].slot;
}

bool BackgroundDecoding::Pending(int slot) const {
    const State& state = *state_;
    if (state.batch == nullptr) return false;
    for (size_t j = state.installed; j < state.jobs.size(); ++j)
        if (state.jobs[j].slot == slot && !state.jobs[j].cancelled) return true;
    return false;
}

bool BackgroundDecoding::Needed() const {
    const State& state = *state_;
    if (state.batch == nullptr) return false;
    for (size_t j = state.installed; j < state.jobs.size(); ++j)
        if (!state.jobs[j].cancelled) return true;
    return false;
}

qint64 BackgroundDecoding::Work() const {
    qint64 all = 0;
    for (const Job& job : state_->jobs) all += std::max<qint64>(job.bytes, 1);
    return all;
}

qint64 BackgroundDecoding::WorkDone() const { return Work() * Permille() / 1000; }

int BackgroundDecoding::Permille() const {
    return state_->batch != nullptr ? state_->batch->Permille(state_->installed) : 1000;
}

const std::vector<Notice>& BackgroundDecoding::Failures() const { return state_->failures; }

DecodingPool DecodingPool::ForThisMachine() {
    DecodingPool pool;
    // One processor stays with the caller's thread, which fills the window meanwhile, adds the
    // frames and decodes what no worker has taken: with it the pool is the size of the machine.
    pool.Workers = std::max(0, QThread::idealThreadCount() - 1);
    bool set = false;
    const int forced = qEnvironmentVariableIntValue("GLIMORA_DECODE_THREADS", &set);
    if (set && forced >= 0 && forced <= 256) pool.Workers = forced;
    return pool;
}

void LoadArrowAnimation(const AnimationSources& sources, int i) {
    const SlotFile file = ArrowFile(sources, i);
    DecodeAnimationFile(sources.FrameCache, file.Slot, sources.AnimationsFolder, file.Name, sources.FrameSize,
                        sources.MaxVideoFrames);
}

std::optional<int32_t> DecodePreviewAnimation(const AnimationSources& sources, int row) {
    if (row < 1 || row > sources.Project.Animations()) return std::nullopt;
    const QString name = RecordName(sources.Project.Animation(row - 1).FileName, sources.NamePage);
    DecodeAnimationFile(sources.FrameCache, kPreviewSlot, sources.AnimationsFolder, name, sources.FrameSize,
                        sources.MaxVideoFrames);
    return AnimationKindOf(name) == AnimationKind::None ? 0 : row;
}

}  // namespace glimora
