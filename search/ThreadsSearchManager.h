// One search run over the library: a copy of the search parameters and of the scope, the
// results page, and up to 64 workers, each a thread that takes the books in scope in table
// order from a shared counter and searches them (BookScan.h).
//
// The page does not depend on the number of workers: each book's results are made in memory
// by the worker that searched it, and appended to the one results page in table order by
// whichever worker holds the next book in order. The result numbers, the result limit and the
// counts of the summary are therefore those of a one-worker run; books after the one in which
// the limit is reached are neither written nor counted, even when a worker has read them.
// After Stop each worker finishes the book it holds, and the page holds the books finished.
//
// The user-interface thread starts the manager, polls it, may stop it, and writes the summary
// once it has finished (SearchResultsPage.h). Workers never show anything: their messages are
// queued in table order and shown by PollCompletion on the polling thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/pages/HtmlReport.h"
#include "platform/Files.h"
#include "search/SearchParams.h"
#include "search/SearchScope.h"
#include "search/SearchWordMatcher.h"

struct BookRecord;
struct BookScanBuffers;
class ThreadsSearchManager;

// One occurrence of a search word in the scanned text.
struct SearchHit {
  int position = 0;
  int length = 0;  // bytes the occurrence spans
  std::uint8_t origin = 0;
  const std::string* word = nullptr;
};

// The first and the last hit of a multi-word result in the position-sorted hits.
struct SearchGroup {
  int first = 0;
  int last = 0;
};

// A found word to turn into a link.
struct SearchMark {
  int position = 0;
  const std::string* word = nullptr;
};

// Capacities of one book's search.
inline constexpr int kMaxSearchHitsPerBook = 32000;
inline constexpr int kMaxSearchResultsPerBook = 32000;
inline constexpr int kMaxSearchMarksPerResult = 10000;
inline constexpr int kSearchBufferSlack = 1000;
// The room a worker's text buffer starts with: most books fit, so that it is mapped once.
inline constexpr std::size_t kSearchTextRoom = 1 << 20;

// A byte buffer that only grows, kept from one book to the next.
class GrowableBuffer {
 public:
  GrowableBuffer() = default;
  ~GrowableBuffer() { Free(); }
  GrowableBuffer(const GrowableBuffer&) = delete;
  GrowableBuffer& operator=(const GrowableBuffer&) = delete;
  // Room for need + slack bytes (at least minimum), keeping the contents. When that cannot be
  // had the buffer is emptied and null is returned.
  char* Reserve(std::size_t need, std::size_t slack, std::size_t minimum = 0);
  void Free();
  char* Data() const { return data_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  static constexpr std::size_t kBufferAlignment = 4096;
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

// One result of one book before it is written.
struct SearchResultEntry {
  int start = 0;         // first byte of the result's text in the scanned text
  int end = 0;           // last byte (inclusive)
  std::string location;  // the location text
  std::string place;     // heading text, "^^" and a number
  int source = 0;        // the hit or hit group it was made from
};

// A result of a book as the page gets it. Its block's text is made by the worker that searched
// the book, into the book's outcome (details), all but what depends on the results before it
// (its anchor and its running number), which is added when it is appended.
struct PreparedSearchResult {
  std::string location;   // without its running number and without the file label
  std::string fileLabel;  // " (label)" of a combined book's later file, or empty
  // The block's text in the outcome's details: [begin, numberAt) and [numberAt, end), the
  // running number (when numbered) between them.
  std::size_t begin = 0;
  std::size_t numberAt = 0;
  std::size_t end = 0;
};

// What searching one book gave.
struct BookSearchOutcome {
  bool searched = false;  // in scope and searched (counts as scanned)
  std::vector<PreparedSearchResult> results;
  // The text the results' blocks were made into, one after the other: the worker's current
  // text of blocks, which the blocks of its other books share (BookScan.h), so that a worker's
  // memory grows a megabyte at a time rather than book by book.
  std::shared_ptr<std::string> details;
  std::vector<std::string> messages;
};

// The parameters of one search, copied from the shared search parameters when it is queued.
struct SearchRunParameters {
  std::vector<std::string> words;  // at most 64
  std::vector<int> origins;        // the search-line word of each
  int minWords = 1;
  int snippetWidth = 150;
  int maxDistance = 200;
  bool ktivHaser = false;
  bool wholeWord = false;
  int resultLimit = 101;         // MaxResults + 1
  bool numbering = false;        // NumbersOnSearchResults
  bool mergeOverlapped = false;  // MergeOverlappedResults2
};

class SearchWorker {
 public:
  SearchWorker();
  ~SearchWorker();
  SearchWorker(const SearchWorker&) = delete;
  SearchWorker& operator=(const SearchWorker&) = delete;

  void FreeBuffers();
  // The text and snippet buffers grown to at least n + 1,000 bytes; null when that fails.
  char* ReserveTextBuffer(std::size_t n) { return text.Reserve(n, kSearchBufferSlack, kSearchTextRoom); }
  char* ReserveBuffer4(std::size_t n) { return snippet.Reserve(n, kSearchBufferSlack); }
  std::vector<SearchResultEntry>& GetResultEntries() { return entries; }

  ThreadsSearchManager* manager = nullptr;
  std::thread thread;
  std::atomic<bool> running{false};
  int index = 0;
  GrowableBuffer text;     // the book's text
  plat::FolderFileReader reader;  // reads the books, their folder kept open from one to the next
  GrowableBuffer snippet;  // a file of a combined book
  std::vector<SearchResultEntry> entries;
  std::string scratch;  // a private copy of a scrambled book
  // The hits, groups and marks of the book being searched (BookScan.h), kept for the next book.
  std::vector<SearchHit> hits;
  std::vector<SearchGroup> groups;
  std::vector<SearchMark> marks;
  std::unique_ptr<BookScanBuffers> scan;  // the rest of what a book's search keeps (BookScan.h)
  std::shared_ptr<std::string> blocks;    // the text the worker's books' result blocks go into
};

// The number of workers a search starts with: the machine's hardware threads, 1 to 64.
int SearchWorkerCountForThisMachine();

// The worker's thread.
void SearchThreadProc(SearchWorker* worker);
void SearchWorkerLoop(SearchWorker* worker);

class ThreadsSearchManager {
 public:
  ThreadsSearchManager();
  ~ThreadsSearchManager();
  ThreadsSearchManager(const ThreadsSearchManager&) = delete;
  ThreadsSearchManager& operator=(const ThreadsSearchManager&) = delete;

  // The parameters of the search: TakeSearchParameters copies the shared ones (and the
  // numbering and merging settings); tests and the benchmark may set them directly.
  void TakeSearchParameters();
  SearchRunParameters& Parameters() { return params_; }
  const SearchRunParameters& Parameters() const { return params_; }
  // Copies the search-group byte of every record of g_BookTable (kNotInScope: not searched).
  void CopyScope();
  void SetScope(std::vector<std::uint8_t> scope) {
    scope_ = std::move(scope);
    scopeTaken_ = true;
  }

  // Starts threads workers (1 to 64) over the copied scope (taken now when it was not copied
  // before), writing into page, or into the manager's own page when page is null. False, with
  // a message, when a search still runs or threads is 0.
  bool Start(int threads, HtmlReport* page = nullptr);
  // The workers end after the book each one holds.
  void Stop();

  // Counters of the books appended to the page so far.
  int GetTotalHits() const { return resultsWritten_.load(); }
  int GetBooksWithHits() const { return booksWithHits_.load(); }
  int GetBooksScanned() const { return booksScanned_.load(); }
  // The last table index passed in order; the largest int when no worker was started.
  int GetMinProgressIndex() const;
  int CountActiveWorkers() const;
  // 0 running; 1 ended before the whole table was passed (stopped, or the result limit);
  // 2 the whole table passed. Decided once every worker has ended.
  int GetProgressState() const;
  // The progress state; the first time it is not 0 the threads are joined, the queued
  // messages shown (ShowUserMessage) and the manager made idle.
  int PollCompletion();
  bool IsFinished() { return PollCompletion() != 0; }
  bool WasStopped() { return PollCompletion() == 1; }
  // Waits for the workers to end (tests, the benchmark, the modal search), then polls.
  int WaitForCompletion();
  // Frees the workers of a finished search; false while one runs.
  bool FreeWorkers();

  bool IsIdle() const { return idle_.load(); }
  bool LimitReached() const { return limitReached_.load(); }
  bool StoppedByUser() const { return stoppedByUser_; }
  int ResultLimit() const { return params_.resultLimit; }
  // The zoom of the results page the search writes into, as it was when the search started.
  double PageZoom() const { return zoom_; }
  // The messages of the workers not yet shown, in table order (PollCompletion shows them).
  std::vector<std::string> TakeMessages();
  // The result blocks appended so far, for the page's index (channel 1) and details (channel
  // 0): they are kept here while the search runs and written into the page once, when it is
  // finished (FinishSearchResultsPage), so that the page's largest part is written only once.
  // The index is kept in large texts filled one after the other (so that no entry is copied
  // again as they grow); the details are the parts of the books' blocks that their workers
  // made, kept in the texts they were made into, and between them what depends on the
  // results before (each block's marker, anchor and running number), so that no block is
  // copied before it goes into the page. limitParagraphDue: the limit was reached, and its
  // paragraph follows the details.
  std::vector<std::string> TakePendingIndex() { return std::exchange(pendingIndex_, {}); }
  // Hands the details' texts, in page order, to take(std::string_view).
  template <class Take>
  void ForEachPendingDetail(Take&& take) const {
    for (const DetailPiece& p : detailPieces_) {
      const std::string& text = p.inBlocks ? *keptBlocks_[p.source] : pendingHeads_[p.source];
      take(std::string_view(text).substr(p.at, p.size));
    }
  }
  std::size_t PendingDetailCount() const { return detailPieces_.size(); }
  bool LimitParagraphDue() const { return limitParagraphDue_; }
  void ClearPendingResults();

  // The launchers' state of the search (0 queued, 1 started, 2 finished) and its texts.
  int state = 0;
  int booksInScope = 0;
  long summaryGap = -1;  // position in channel 3 of the results page for the summary
  std::string pagePath;
  std::string searchText;
  int taskNumber = 0;
  std::string tabTitle;
  std::string shortTitle;
  std::int64_t statusTime = 0;
  HtmlReport page;  // the manager's own results page

 private:
  friend void SearchWorkerLoop(SearchWorker* worker);
  friend int SearchBook(BookRecord* record, int tableIndex, SearchWorker* worker, BookSearchOutcome& out);
  friend int MatchAndWriteResults(std::string_view text, BookRecord* record, int tableIndex, SearchWorker* worker,
                                  BookSearchOutcome& out);

  // Takes the next table index, or -1 when the table is passed or the search stops.
  int NextBook();
  // An empty outcome for a book: one appended before (its buffers kept), or a new one.
  std::unique_ptr<BookSearchOutcome> TakeOutcome();
  // Hands a book's outcome over; appends every book that is next in table order.
  void Deposit(int tableIndex, std::unique_ptr<BookSearchOutcome> outcome);
  void AppendBook(int tableIndex, BookSearchOutcome& outcome);
  void JoinWorkers();
  const std::vector<SearchWordMatcher>& Matchers(bool skipPoints) const {
    return skipPoints ? skipMatchers_ : plainMatchers_;
  }

  SearchRunParameters params_;
  std::vector<SearchWordMatcher> plainMatchers_, skipMatchers_;
  std::vector<std::uint8_t> scope_;
  bool scopeTaken_ = false;
  std::vector<int> order_;  // the table indices in scope, in table order
  int bookCount_ = 0;
  SearchWorker* workers_[kMaxSearchWorkers] = {};
  int workerCount_ = 0;
  HtmlReport* results_ = nullptr;
  double zoom_ = 100;

  std::atomic<bool> run_{false};
  // Opened once every worker of a search is started: a worker that began at once would take
  // the processor from the thread still starting the others, which then waits for its turn
  // (milliseconds on a busy machine) before it can start the next.
  std::atomic<bool> started_{false};
  std::atomic<bool> idle_{true};
  std::atomic<bool> limitReached_{false};
  bool stoppedByUser_ = false;
  int finalState_ = -1;  // the state PollCompletion found, while idle
  std::atomic<int> nextBook_{0};
  std::atomic<int> resultsWritten_{0}, booksWithHits_{0}, booksScanned_{0};
  std::atomic<int> appended_{0};  // table indices appended in order

  std::mutex slotsMutex_;   // guards slots_, spareOutcomes_ and messages_
  std::mutex appendMutex_;  // held by the worker appending to the page
  std::vector<std::unique_ptr<BookSearchOutcome>> slots_;
  // Outcomes appended, emptied with their room kept, for the workers' next books: their large
  // buffers then go from worker to worker rather than being given back and asked for again.
  std::vector<std::unique_ptr<BookSearchOutcome>> spareOutcomes_;
  std::vector<std::string> messages_;
  // A stretch of the details: of a kept text of blocks, or of a text of heads.
  struct DetailPiece {
    std::size_t source = 0;  // index in keptBlocks_ or in pendingHeads_
    std::size_t at = 0;
    std::size_t size = 0;
    bool inBlocks = false;
  };
  std::vector<std::string> pendingIndex_;                 // the books' index entries, not yet in the page
  std::vector<std::string> pendingHeads_;                 // the blocks' markers, anchors and numbers
  std::vector<std::shared_ptr<std::string>> keptBlocks_;  // the texts of the appended books' blocks
  std::vector<DetailPiece> detailPieces_;                 // the details in page order
  bool limitParagraphDue_ = false;
  // Lets go of the kept results on a thread of its own: giving back the memory of a large
  // page's blocks takes milliseconds that the finished page need not wait for. Joined before
  // the next search keeps results and when the manager ends.
  std::thread releaser_;
  void JoinReleaser();
};
