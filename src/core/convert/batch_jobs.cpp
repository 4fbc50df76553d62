#include "convert/batch_jobs.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "base/paths.h"
#include "convert/conversion.h"
#include "formats/bmh_format.h"
#include "formats/til_format.h"
#include "io/files.h"

namespace tavrel {
namespace {

// Whether `inner` is `outer` or lies in it.
bool Within(const std::string& inner, const std::string& outer) {
  if (!inner.starts_with(outer)) return false;
  return inner.size() == outer.size() || inner[outer.size()] == '/' || outer.ends_with('/');
}

// What one entry tells the person, held until every earlier entry has told
// its own. The conversion runs on another thread meanwhile: it asks nothing
// (every question has the standing answer), lets no window events run and
// shows no frame count, since another entry holds the progress line.
class HeldUi : public Ui {
 public:
  explicit HeldUi(bool answer) : answer_(answer) {}

  void SetOptions(const ConvertOptions& options) { options_ = options; }

  // Tells `ui` everything held, in the order it came.
  void TellTo(Ui& ui) {
    for (const auto& told : held_) told(ui);
    held_.clear();
  }

  void ShowMessage(const std::string& text) override {
    Hold([text](Ui& ui) { ui.ShowMessage(text); });
  }
  void ShowCompletion(const std::string& text) override {
    Hold([text](Ui& ui) { ui.ShowCompletion(text); });
  }
  bool AskOverwrite(const std::string& text, QuestionKind kind) override {
    Hold([text, kind](Ui& ui) { ui.AskOverwrite(text, kind); });
    return answer_;
  }
  void ProcessMessages() override {}
  ConvertOptions Options() override { return options_; }
  void PathSkipped(const std::string& path, SkipReason reason) override {
    Hold([path, reason](Ui& ui) { ui.PathSkipped(path, reason); });
  }
  void ProgressChanged(const BatchProgress& progress) override {
    Hold([progress](Ui& ui) { ui.ProgressChanged(progress); });
  }
  void FramesLeftOut(const std::string& leftOut, const std::string& missing) override {
    Hold([leftOut, missing](Ui& ui) { ui.FramesLeftOut(leftOut, missing); });
  }
  void OldFramesRemoved(const std::string& folder, const std::string& first,
                        const std::string& last, std::uint32_t count) override {
    Hold([folder, first, last, count](Ui& ui) { ui.OldFramesRemoved(folder, first, last, count); });
  }
  void FramesProgressed(std::uint32_t, std::uint32_t) override {}

 private:
  void Hold(std::function<void(Ui&)> told) { held_.push_back(std::move(told)); }

  bool answer_;
  ConvertOptions options_;
  std::vector<std::function<void(Ui&)>> held_;
};

}  // namespace

std::vector<std::string> TerritoryOf(const std::string& path, const ConvertOptions& options,
                                     const std::string& workingFolder) {
  std::vector<std::string> names;
  switch (ConversionFor(KindOf(path), options)) {
    case Conversion::FramesToTil: {
      const std::string folder = DirectoryPart(path);
      names = {folder, NamedFolder(folder) + std::string(til::Extension)};
      break;
    }
    case Conversion::BmpToBmh:
      names = {path, ChangeExtension(path, bmh::Extension)};
      break;
    case Conversion::BmhToBmp:
      names = {path, ChangeExtension(path, bmp::Extension)};
      break;
    case Conversion::TilToFrames:
      names = {path, ChangeExtension(path, "")};
      break;
    case Conversion::None:
      break;
  }
  for (std::string& name : names) name = ComparableName(name, workingFolder);
  return names;
}

bool TerritoriesOverlap(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (const std::string& x : a) {
    for (const std::string& y : b) {
      if (Within(x, y) || Within(y, x)) return true;
    }
  }
  return false;
}

struct BatchJobs::Shared {
  struct Entry {
    explicit Entry(bool answer) : Held(answer) {}
    HeldUi Held;
    std::vector<std::string> Territory;
    BatchJobs::Work Work;
    BatchJobs::Done Done;
    bool Converts = false;
    bool Finished = false;  // guarded by Mutex
    Outcome Result = Outcome::Refused;
    std::exception_ptr Failure;
  };

  Shared(std::size_t jobs, bool answer) : Jobs(jobs), Answer(answer) {}

  ~Shared() {
    {
      std::lock_guard lock(Mutex);
      Closing = true;
    }
    WorkArrived.notify_all();
    for (std::thread& worker : Workers) worker.join();
  }

  void StartWorkers() {
    while (Workers.size() < Jobs) Workers.emplace_back([this] { Serve(); });
  }

  void Serve() {
    std::unique_lock lock(Mutex);
    for (;;) {
      WorkArrived.wait(lock, [this] { return Closing || !Queue.empty(); });
      // A batch left by a failure starts nothing more.
      if (Closing) return;
      Entry* entry = Queue.front();
      Queue.pop_front();
      lock.unlock();
      Run(*entry);
      lock.lock();
    }
  }

  // Converts `entry` on this thread, then marks it finished.
  void Run(Entry& entry) {
    try {
      entry.Result = entry.Work(entry.Held);
    } catch (...) {
      entry.Failure = std::current_exception();
    }
    std::lock_guard lock(Mutex);
    entry.Finished = true;
    std::erase(InFlight, &entry);
    if (WakeAtInFlight != NotWaiting && InFlight.size() <= WakeAtInFlight) {
      WakeAtInFlight = NotWaiting;
      Finished.notify_one();
    }
  }

  // Lets the calling thread sleep until a conversion finishes and at most
  // `inFlight` are left queued or running.
  void WaitForFinished(std::unique_lock<std::mutex>& lock, std::size_t inFlight) {
    WakeAtInFlight = inFlight;
    Finished.wait(lock, [&] { return WakeAtInFlight == NotWaiting; });
  }

  bool MayStart(const Entry& entry) const {
    if (InFlight.size() >= QueueDepth()) return false;
    for (const Entry* other : InFlight) {
      if (TerritoriesOverlap(entry.Territory, other->Territory)) return false;
    }
    return true;
  }

  // Tells the person about the entries at the front that are complete; the
  // lock is let go while they are told.
  void TellCompleted(std::unique_lock<std::mutex>& lock, Ui& ui) {
    while (!Order.empty() && (!Order.front()->Converts || Order.front()->Finished)) {
      std::unique_ptr<Entry> entry = std::move(Order.front());
      Order.pop_front();
      lock.unlock();
      entry->Held.TellTo(ui);
      if (entry->Failure) std::rethrow_exception(entry->Failure);
      if (entry->Converts) entry->Done(entry->Result);
      lock.lock();
    }
  }

  // Conversions queued or running at most: enough that a worker finds the
  // next one waiting, without a wake-up for each.
  std::size_t QueueDepth() const { return Jobs * 8; }

  std::size_t Jobs;
  bool Answer;
  // Looked up once: the batch never changes it, and a look per path costs
  // more than converting a small file.
  std::string WorkingFolder = CurrentFolder();
  std::mutex Mutex;
  std::condition_variable WorkArrived;  // for the workers: a conversion queued, or closing
  // For the calling thread: a conversion finished that leaves WakeAtInFlight
  // or fewer in flight. A full queue is let drain by half before it is topped
  // up again, so that the threads do not wake each other for every file.
  std::condition_variable Finished;
  static constexpr std::size_t NotWaiting = static_cast<std::size_t>(-1);
  std::size_t WakeAtInFlight = NotWaiting;
  std::deque<std::unique_ptr<Entry>> Order;  // entries not yet told, in batch order
  std::deque<Entry*> Queue;                  // conversions waiting for a worker
  std::vector<Entry*> InFlight;              // queued or running
  bool Closing = false;
  std::vector<std::thread> Workers;
};

BatchJobs::BatchJobs(Ui& ui, std::size_t jobs) : ui_(ui) {
  const std::optional<bool> answer = ui.StandingAnswer();
  if (jobs > 1 && answer) shared_ = std::make_unique<Shared>(jobs, *answer);
}

BatchJobs::~BatchJobs() = default;

// An entry with nothing before it left to tell tells its own at once.
Ui& BatchJobs::NextEntry() {
  if (!shared_) return ui_;
  std::unique_lock lock(shared_->Mutex);
  shared_->TellCompleted(lock, ui_);
  told_ = shared_->Order.empty();
  if (told_) return ui_;
  shared_->Order.push_back(std::make_unique<Shared::Entry>(shared_->Answer));
  return shared_->Order.back()->Held;
}

void BatchJobs::Convert(const std::string& path, Work work, Done done) {
  if (!shared_) {
    done(work(ui_));
    return;
  }
  const ConvertOptions options = ui_.Options();
  Shared& shared = *shared_;
  std::vector<std::string> territory = TerritoryOf(path, options, shared.WorkingFolder);
  std::unique_lock lock(shared.Mutex);
  if (told_) shared.Order.push_back(std::make_unique<Shared::Entry>(shared.Answer));
  Shared::Entry& entry = *shared.Order.back();
  entry.Held.SetOptions(options);
  entry.Work = std::move(work);
  entry.Done = std::move(done);
  entry.Converts = true;
  entry.Territory = std::move(territory);
  for (;;) {
    shared.TellCompleted(lock, ui_);
    if (shared.MayStart(entry)) break;
    const bool queueFull = shared.InFlight.size() >= shared.QueueDepth();
    shared.WaitForFinished(lock, queueFull ? shared.QueueDepth() / 2 : shared.InFlight.size() - 1);
  }
  shared.StartWorkers();
  shared.InFlight.push_back(&entry);
  shared.Queue.push_back(&entry);
  shared.WorkArrived.notify_one();
}

void BatchJobs::Finish() {
  if (!shared_) return;
  std::unique_lock lock(shared_->Mutex);
  for (;;) {
    shared_->TellCompleted(lock, ui_);
    if (shared_->Order.empty()) return;
    shared_->WaitForFinished(lock, shared_->InFlight.size() - 1);
  }
}

}  // namespace tavrel
