#include "search/ThreadsSearchManager.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookTable.h"
#include "platform/Memory.h"
#include "search/BookScan.h"
#include "search/SearchResultsPage.h"

// ---- GrowableBuffer ---------------------------------------------------------------------------

char* GrowableBuffer::Reserve(std::size_t need, std::size_t slack, std::size_t minimum) {
  if (data_ && capacity_ >= need + slack) return data_;
  // Grown by half again at least, in whole steps of 64 KB: the books of a library differ a
  // little in size, and growing by each difference would move the buffer at every larger book.
  // Each move maps new memory, and the process's map is one lock that all workers share.
  constexpr std::size_t kStep = 64 * 1024;
  std::size_t size = std::max({need + slack, minimum, capacity_ + capacity_ / 2});
  size = (size + kStep - 1) / kStep * kStep;
  // The buffer starts on a page: a file is read into it by the system's copy from its cached
  // pages, which starts on a page too, and that copy is several times slower when the two
  // addresses lie a few bytes apart within a page (as they do for a large block of malloc).
  char* grown = static_cast<char*>(std::aligned_alloc(kBufferAlignment, size));
  if (!grown) {
    Free();
    return nullptr;
  }
  if (data_) std::memcpy(grown, data_, capacity_);
  std::free(data_);
  data_ = grown;
  capacity_ = size;
  return data_;
}

void GrowableBuffer::Free() {
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
}

SearchWorker::SearchWorker() : scan(std::make_unique<BookScanBuffers>()) {}

SearchWorker::~SearchWorker() { FreeBuffers(); }

void SearchWorker::FreeBuffers() {
  text.Free();
  snippet.Free();
  std::vector<SearchResultEntry>().swap(entries);
  std::string().swap(scratch);
  std::vector<SearchHit>().swap(hits);
  std::vector<SearchGroup>().swap(groups);
  std::vector<SearchMark>().swap(marks);
  scan = std::make_unique<BookScanBuffers>();
  blocks.reset();
}

int SearchWorkerCountForThisMachine() {
  return static_cast<int>(
      std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxSearchWorkers)));
}

// ---- The workers ------------------------------------------------------------------------------

void SearchThreadProc(SearchWorker* worker) { SearchWorkerLoop(worker); }

void SearchWorkerLoop(SearchWorker* worker) {
  ThreadsSearchManager* m = worker ? worker->manager : nullptr;
  if (!m) {
    if (worker) worker->running = false;
    return;
  }
  m->started_.wait(false);
  // The line formatting is set up anew for each search, from the settings of its time.
  worker->scan->formatter.reset();
  // The blocks of this search go into texts of its own, freed with its page.
  worker->blocks.reset();
  for (int i = m->NextBook(); i >= 0; i = m->NextBook()) {
    std::unique_ptr<BookSearchOutcome> outcome = m->TakeOutcome();
    BookRecord* record = g_BookTable.At(i);
    bool alias = false;
    if (record) {
      // An alias whose target is searched in its own right is not searched twice.
      BookInfo* target = ResolveLinkedBook(&record->info);
      if (target && target != &record->info && target->owner && target->tableIndex >= 0 &&
          target->tableIndex < static_cast<int>(m->scope_.size()) && target->tableIndex != i &&
          m->scope_[static_cast<std::size_t>(target->tableIndex)] != kNotInScope)
        alias = true;
    }
    if (record && !alias) {
      outcome->searched = true;
      SearchBook(record, i, worker, *outcome);
    }
    m->Deposit(i, std::move(outcome));
  }
  // No folder stays open from one search to the next (one might be replaced in between).
  worker->reader.Close();
  worker->running = false;
}

// ---- The manager ------------------------------------------------------------------------------

ThreadsSearchManager::ThreadsSearchManager() = default;

ThreadsSearchManager::~ThreadsSearchManager() {
  run_ = false;
  JoinWorkers();
  JoinReleaser();
  for (SearchWorker*& w : workers_) {
    delete w;
    w = nullptr;
  }
}

void ThreadsSearchManager::TakeSearchParameters() {
  params_.words.assign(g_SearchWords, g_SearchWords + std::clamp(g_SearchWordCount, 0, kMaxSearchWords));
  params_.origins.assign(g_SearchWordOrigin, g_SearchWordOrigin + params_.words.size());
  params_.minWords = g_SearchMinWords;
  params_.snippetWidth = g_SearchSnippetWidth;
  params_.maxDistance = g_SearchMaxDistance;
  params_.ktivHaser = g_SearchKtivHaser;
  params_.wholeWord = g_SearchWholeWord;
  params_.resultLimit = g_SearchResultLimit;
  params_.numbering = g_NumbersOnSearchResults;
  params_.mergeOverlapped = g_MergeOverlappedResults;
}

void ThreadsSearchManager::CopyScope() {
  scope_.assign(static_cast<std::size_t>(std::max(0, g_BookTable.Count())), kNotInScope);
  for (int i = 0; i < g_BookTable.Count(); ++i) scope_[static_cast<std::size_t>(i)] = g_BookTable[i].searchGroup;
  scopeTaken_ = true;
}

bool ThreadsSearchManager::Start(int threads, HtmlReport* resultsPage) {
  if (!idle_) {
    ShowUserMessage("INTERNAL ERROR: ThreadsSearchManager::Start called before completion of previous task");
    return false;
  }
  if (threads <= 0) {
    ShowUserMessage("INTERNAL ERROR: Zero threads not available on ThreadsSearchManager::Start");
    return false;
  }
  threads = std::min(threads, kMaxSearchWorkers);
  JoinWorkers();
  if (!scopeTaken_) CopyScope();
  bookCount_ = std::min(static_cast<int>(scope_.size()), g_BookTable.Count());
  order_.clear();
  for (int i = 0; i < bookCount_; ++i)
    if (scope_[static_cast<std::size_t>(i)] != kNotInScope) order_.push_back(i);
  plainMatchers_.clear();
  skipMatchers_.clear();
  for (const std::string& w : params_.words) {
    plainMatchers_.emplace_back(w, false);
    skipMatchers_.emplace_back(w, true);
  }
  results_ = resultsPage ? resultsPage : &page;
  zoom_ = results_->Zoom();
  slots_.clear();
  slots_.resize(order_.size());
  spareOutcomes_.clear();
  messages_.clear();
  nextBook_ = 0;
  appended_ = 0;
  ClearPendingResults();
  resultsWritten_ = 0;
  booksWithHits_ = 0;
  booksScanned_ = 0;
  limitReached_ = false;
  stoppedByUser_ = false;
  finalState_ = -1;
  run_ = true;
  idle_ = false;
  workerCount_ = 0;
  started_ = false;
  for (int i = 0; i < threads; ++i) {
    if (!workers_[i]) workers_[i] = new (std::nothrow) SearchWorker;
    SearchWorker* w = workers_[i];
    if (!w) continue;
    w->manager = this;
    w->index = i;
    w->running = true;
    try {
      w->thread = std::thread(SearchThreadProc, w);
    } catch (...) {
      w->running = false;
      continue;
    }
    ++workerCount_;
  }
  started_ = true;
  started_.notify_all();
  return true;
}

void ThreadsSearchManager::Stop() { run_ = false; }

int ThreadsSearchManager::NextBook() {
  if (!run_) return -1;
  const int k = nextBook_.fetch_add(1);
  if (k >= static_cast<int>(order_.size())) return -1;
  return order_[static_cast<std::size_t>(k)];
}

std::unique_ptr<BookSearchOutcome> ThreadsSearchManager::TakeOutcome() {
  {
    std::lock_guard<std::mutex> lock(slotsMutex_);
    if (!spareOutcomes_.empty()) {
      std::unique_ptr<BookSearchOutcome> spare = std::move(spareOutcomes_.back());
      spareOutcomes_.pop_back();
      return spare;
    }
  }
  return std::make_unique<BookSearchOutcome>();
}

void ThreadsSearchManager::Deposit(int tableIndex, std::unique_ptr<BookSearchOutcome> outcome) {
  {
    std::lock_guard<std::mutex> lock(slotsMutex_);
    auto at = std::lower_bound(order_.begin(), order_.end(), tableIndex);
    slots_[static_cast<std::size_t>(at - order_.begin())] = std::move(outcome);
  }
  // Whoever holds the append lock appends every book that is next in order; a book deposited
  // while it works is seen by the re-check after it lets go.
  while (true) {
    std::unique_lock<std::mutex> append(appendMutex_, std::try_to_lock);
    if (!append.owns_lock()) return;
    while (true) {
      std::unique_ptr<BookSearchOutcome> next;
      int k;
      {
        std::lock_guard<std::mutex> lock(slotsMutex_);
        k = appended_.load();
        if (k >= static_cast<int>(slots_.size()) || !slots_[static_cast<std::size_t>(k)]) break;
        next = std::move(slots_[static_cast<std::size_t>(k)]);
      }
      if (!limitReached_) AppendBook(order_[static_cast<std::size_t>(k)], *next);
      appended_ = k + 1;
      next->searched = false;
      next->results.clear();
      next->details.reset();
      next->messages.clear();
      std::lock_guard<std::mutex> lock(slotsMutex_);
      spareOutcomes_.push_back(std::move(next));
    }
    append.unlock();
    std::lock_guard<std::mutex> lock(slotsMutex_);
    const int k = appended_.load();
    if (k >= static_cast<int>(slots_.size()) || !slots_[static_cast<std::size_t>(k)]) return;
  }
}

void ThreadsSearchManager::AppendBook(int tableIndex, BookSearchOutcome& outcome) {
  if (!outcome.searched) return;
  {
    std::lock_guard<std::mutex> lock(slotsMutex_);
    for (std::string& msg : outcome.messages) messages_.push_back(std::move(msg));
  }
  // The book's index entries and heads join those of the books before it; the page gets them
  // all at its end. Room for them at once: a book's entries go into the last of the texts when
  // they fit in its room, else into a new text of at least a megabyte.
  // With one worker a new text's pages are made present at once (as its text of blocks is).
  const bool populate = workerCount_ == 1;
  auto room = [populate](std::vector<std::string>& texts, std::size_t more) -> std::string& {
    constexpr std::size_t kTextRoom = 1 << 20;
    if (texts.empty() || texts.back().capacity() - texts.back().size() < more) {
      texts.emplace_back();
      texts.back().reserve(std::max(more, kTextRoom));
      if (populate) plat::PopulateMemory(texts.back().data(), texts.back().capacity());
    }
    return texts.back();
  };
  std::size_t indexRoom = 0;
  for (const PreparedSearchResult& r : outcome.results)
    indexRoom += std::min<std::size_t>(r.location.size() + r.fileLabel.size(), 80) + 160;
  std::string& index = room(pendingIndex_, indexRoom);
  std::string& heads = room(pendingHeads_, outcome.results.size() * 128);
  const std::size_t headsSource = pendingHeads_.size() - 1;
  // The text the book's blocks are in is kept (once for the books after one another whose
  // blocks share it); the outcome itself goes back to the workers.
  const bool sameBlocks = !keptBlocks_.empty() && keptBlocks_.back() == outcome.details;
  const std::size_t blocksSource = sameBlocks ? keptBlocks_.size() - 1 : keptBlocks_.size();
  int count = 0;
  bool referred = false;
  for (const PreparedSearchResult& r : outcome.results) {
    const int written = resultsWritten_.load() + 1;
    resultsWritten_ = written;
    ++count;
    if (written >= params_.resultLimit) {
      limitParagraphDue_ = true;
      limitReached_ = true;
      run_ = false;
      break;
    }
    referred = true;
    const std::size_t headAt = heads.size();
    std::size_t numberAt = headAt;
    AppendSearchResultHead(index, heads, tableIndex, r, params_.numbering, written,
                           results_->GetTocCounter(kSearchIndexLevel, true), &numberAt);
    detailPieces_.push_back({headsSource, headAt, numberAt - headAt, false});
    if (heads.size() == numberAt) {
      detailPieces_.push_back({blocksSource, r.begin, r.end - r.begin, true});
    } else {
      detailPieces_.push_back({blocksSource, r.begin, r.numberAt - r.begin, true});
      detailPieces_.push_back({headsSource, numberAt, heads.size() - numberAt, false});
      detailPieces_.push_back({blocksSource, r.numberAt, r.end - r.numberAt, true});
    }
  }
  if (referred && !sameBlocks) keptBlocks_.push_back(outcome.details);
  if (count) ++booksWithHits_;
  ++booksScanned_;
}

void ThreadsSearchManager::JoinWorkers() {
  for (int i = 0; i < kMaxSearchWorkers; ++i)
    if (workers_[i] && workers_[i]->thread.joinable()) workers_[i]->thread.join();
}

int ThreadsSearchManager::GetMinProgressIndex() const {
  if (workerCount_ == 0) return INT_MAX;
  const int k = appended_.load();
  if (k >= static_cast<int>(order_.size())) return bookCount_ - 1;
  return order_[static_cast<std::size_t>(k)] - 1;
}

int ThreadsSearchManager::CountActiveWorkers() const {
  int n = 0;
  for (int i = 0; i < kMaxSearchWorkers; ++i)
    if (workers_[i] && workers_[i]->running) ++n;
  return n;
}

int ThreadsSearchManager::GetProgressState() const {
  if (idle_) return finalState_ >= 0 ? finalState_ : 2;
  if (CountActiveWorkers() > 0) return 0;
  if (!limitReached_ && appended_.load() >= static_cast<int>(order_.size())) return 2;
  return 1;
}

int ThreadsSearchManager::PollCompletion() {
  const int state = GetProgressState();
  if (idle_ || state == 0) return state;
  JoinWorkers();
  finalState_ = state;
  stoppedByUser_ = !limitReached_ && appended_.load() < static_cast<int>(order_.size());
  run_ = false;
  idle_ = true;
  for (const std::string& msg : TakeMessages()) ShowUserMessage(msg);
  return state;
}

int ThreadsSearchManager::WaitForCompletion() {
  JoinWorkers();
  return PollCompletion();
}

bool ThreadsSearchManager::FreeWorkers() {
  if (!idle_ || GetProgressState() == 0) return false;
  JoinWorkers();
  for (int i = 0; i < kMaxSearchWorkers; ++i) {
    delete workers_[i];
    workers_[i] = nullptr;
  }
  workerCount_ = 0;
  return true;
}

void ThreadsSearchManager::ClearPendingResults() {
  limitParagraphDue_ = false;
  JoinReleaser();
  if (!keptBlocks_.empty() || !pendingHeads_.empty()) {
    try {
      releaser_ = std::thread([blocks = std::move(keptBlocks_), heads = std::move(pendingHeads_),
                               pieces = std::move(detailPieces_)]() mutable {
        blocks.clear();
        heads.clear();
        pieces.clear();
      });
    } catch (...) {
      // No thread to be had: the memory is let go here.
    }
  }
  pendingIndex_.clear();
  pendingHeads_.clear();
  keptBlocks_.clear();
  detailPieces_.clear();
}

void ThreadsSearchManager::JoinReleaser() {
  if (releaser_.joinable()) releaser_.join();
}

std::vector<std::string> ThreadsSearchManager::TakeMessages() {
  std::lock_guard<std::mutex> lock(slotsMutex_);
  std::vector<std::string> out;
  out.swap(messages_);
  return out;
}
