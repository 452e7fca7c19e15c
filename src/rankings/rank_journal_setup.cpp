/*
 * Connects the rank journal to the rest of the game and gives it a console command.
 * InstallRankJournal registers the windows and the building, then fills hooks so that the journal
 * model is initialised after the proxies and the newspaper is tried when the game-enter condition
 * is met. InstallRunningComposition tells the rankings which lists the running period ranks. The
 * command reads the same model and the open window, and can send the app to the background so that
 * periods end.
 */
#include "src/rankings/rank_journal_setup.h"

#include "engine/console/console.h"
#include "engine/core/app.h"
#include "src/buildings/construction_manager.h"
#include "src/core/server_time.h"
#include "src/data/data_manager.h"
#include "src/data/feature_proxy.h"
#include "src/platform/game_enter_event_handler.h"
#include "src/rankings/rank_journal_building.h"
#include "src/rankings/rank_journal_proxy.h"
#include "src/rankings/rankings_hooks.h"
#include "src/rankings/rank_journal_windows.h"
#include "src/rankings/rank_journal_flip.h"
#include "src/ui/widgets/object_search.h"
#include "src/ui/window/panel_param.h"
#include "src/ui/window/ui_module.h"
#include "src/ui/window/window_name.h"

void InstallRankJournal() {
  RegisterRankJournalWindows();
  RegisterRankJournalBuilding();
  auto& hooks = DataManager::hooks();
  // The earlier hook is captured by value and runs first, so a handler installed before keeps
  // working. Each call of InstallRankJournal adds another layer, and Init would then run once per
  // layer, so it should be called once.
  hooks.afterProxies = [previous = hooks.afterProxies](const GameInitAck& ack, GameMode mode) {
    if (previous) previous(ack, mode);
    RankJournalProxy::Instance().Init(ack);
  };
  RankJournalProxy::Hooks& h = RankJournalProxy::hooks();
  h.buildingUnlocked = [](int defId) { return ConstructionManager::IsUserLevelUnlock(defId); };
  h.featureAvailable = [](int feature) {
    return FeatureProxy::Automatic().IsAvailable(static_cast<FeatureCategory>(feature), -1);
  };
  h.openNewspaper = [] { UIModule::Instance().GetWindow(WindowName::RankJournal).Open({true, true, true}); };
  GameEnterEventHandler::onConditionMet = [] { RankJournalProxy::Instance().NewspaperFadeIn(); };
  InstallRunningComposition();
}

void InstallRunningComposition() {
  RankingHooks::Get().runningComposition = [] {
    RankJournalInfoPtr current = RankJournalProxy::Instance().GetCurrentJournalInfo();
    if (!current) return RankingHooks::TableLists();
    // The running period's lists come from the forced successor of the current journal, friends
    // list included. The lambda returns by value, so the list is copied before the temporary
    // journal is destroyed.
    return current->GetNextRankJournalInfo(true)->listArrays(false);
  };
}

namespace {

RankJournalUI* OpenJournalWindow() {
  if (!UIModule::Instance().IsOpen(WindowName::RankJournal)) return nullptr;
  UIController* c = UIModule::Instance().GetUIBase(WindowName::RankJournal);
  return c ? c->object().GetComponent<RankJournalUI>() : nullptr;
}

RankJournalTemplateUI* JournalCurrentPage(RankJournalUI* w) {
  RankJournalEasyFlipPaper* b = w ? w->book() : nullptr;
  // Journal page p is the front of sheet p + 1, hence the added 1. A sheet of another type fails
  // the cast and gives null, as a closed window does.
  auto* sheet = b ? dynamic_cast<RankJournalEasyPaper*>(b->GetPaper(b->GetCurrentPage() + 1)) : nullptr;
  return sheet ? sheet->frontUI() : nullptr;
}

// The journal, the open window's page with its rows, and the history, one line each.
std::string DescribeJournal() {
  RankJournalInfoPtr j = RankJournalProxy::Instance().GetCurrentJournalInfo();
  // The expect command searches this text, so its labels, order and spacing matter to whoever
  // matches against it.
  std::string out = "journal none";
  if (j) {
    // The seconds left turn negative when the end has passed and the journal has not yet been
    // moved on.
    out = "journal " + std::to_string(j->journalId()) + " compose " + std::to_string(j->composeId()) + " ends in " +
          std::to_string(j->endTime() - ServerTime::Instance().ServerSecond()) + " lists";
    for (int id : j->listArrays(true)) out += " " + std::to_string(id);
  }
  if (RankJournalUI* w = OpenJournalWindow()) {
    out += "\npage " + std::to_string(w->currentPage()) + " of " + std::to_string(w->maxPageNumber());
    if (RankJournalTemplateUI* page = JournalCurrentPage(w)) {
      if (page->isNextNotice()) out += " next notice";
      if (JournalListInfo* list = page->list()) {
        out += " list " + std::to_string(list->listId()) + " rows:";
        for (const JournalUserInfo& u : list->listUserInfo)
          out += " " + std::to_string(u.rank) + " " + ShownTownName(u.townName, u.userId) + " " + std::to_string(u.score) + ";";
      }
      if (const auto& mine = page->myUserInfo()) out += " mine " + std::to_string(mine->rank);
    }
  }
  const auto& history = RankJournalHistoryProxy::Instance().listHistory();
  // Second place on list 12 of journal 7 reads "7/12 place 2;", and an entry without a place shows
  // -1.
  out += "\nhistory (" + std::to_string(history.size()) + "):";
  for (const auto& h : history)
    out += " " + std::to_string(h->journalId) + "/" + std::to_string(h->rankId) + " place " + std::to_string(h->myRank()) + ";";
  return out;
}

int& MarkedJournal() {
  // One value for the run of the program, returned by reference so that mark can assign it and
  // turned can compare with it.
  static int marked = -1;
  return marked;
}

}  // namespace

void RegisterRankJournalCommands(engine::console::Console& console) {
  using engine::console::Args;
  using engine::console::Result;
  console.Register(
      "journal",
      "journal [pass | runs LIST | mark | turned | page N | row N | expect TEXT] — the rank journal, the open journal "
      "window's page and the history; pass: the app in the background until just past the journal's end; runs LIST: "
      "in the background past one journal end or more, until the running period ranks LIST first; mark / turned: remembers "
      "the journal id / fails unless the journal is the next one since; page N: the window turns to page N; row N: a "
      "tap on the head of row N of its page; expect: fails unless the description holds TEXT",
      [](const Args& a) {
        RankJournalProxy& p = RankJournalProxy::Instance();
        RankJournalInfoPtr j = p.GetCurrentJournalInfo();
        // a[0] is the command's own name, so a size of 1 means it was called bare.
        if (a.size() == 1) return Result::Ok(DescribeJournal());
        if (a[1] == "expect" && a.size() >= 3) {
          const std::string text = engine::console::RestOf(a, 2), all = DescribeJournal();
          return all.find(text) != std::string::npos ? Result::Ok() : Result::Fail("journal: " + all + " — not \"" + text + "\"");
        }
        if (a.size() == 2 && a[1] == "mark") {
          MarkedJournal() = p.currentJournalId();
          return Result::Ok();
        }
        if (a.size() == 2 && a[1] == "turned")
          return p.currentJournalId() == MarkedJournal() + 1 ? Result::Ok()
                                                       : Result::Fail("journal: " + std::to_string(p.currentJournalId()) +
                                                                      " is not the one after " + std::to_string(MarkedJournal()));
        int list = 0;
        if (a.size() == 3 && a[1] == "runs" && engine::console::ParseInt(a[2], list)) {
          // One period end or more passes, until the running period's first ranked list is `list`.
          if (!j || !j->CanAdvance()) return Result::Fail("journal: no journal that ends");
          RankJournalInfoPtr at = j;
          std::int64_t until = 0;  // the end of the journal before `at`
          // For a journal ending at 1000 with interval 100, pass 0 steps to its successor, the
          // period already running, which is not tested. Pass 1 tests the period after that, with
          // until at 1000; pass 2 tests the next, with until at 1100. The limit of 64 ends the
          // search when the list never comes first.
          for (int passed = 0; passed < 64; ++passed) {
            RankJournalInfoPtr running = at->GetNextRankJournalInfo(true);
            const std::vector<int>& ids = running->listArrays(true);
            if (passed > 0 && !ids.empty() && ids.front() == list) {
              // The wait is the time left, at least 0, plus 5 seconds to land past the end: until
              // 1000 and now 940 give 65.
              const std::int64_t left = until - ServerTime::Instance().ServerSecond();
              engine::App::Current().Background(static_cast<double>(std::max<std::int64_t>(left, 0) + 5));
              return Result::Ok();
            }
            until = at->endTime();
            at = running;
          }
          return Result::Fail("journal: no coming period runs " + a[2] + " first");
        }
        if (a.size() == 2 && a[1] == "pass") {
          if (!j || !j->CanAdvance()) return Result::Fail("journal: no journal that ends");
          // One period end suffices here; if it has already passed, the wait is just the 5
          // seconds.
          const std::int64_t left = j->endTime() - ServerTime::Instance().ServerSecond();
          engine::App::Current().Background(static_cast<double>(std::max<std::int64_t>(left, 0) + 5));
          return Result::Ok();
        }
        int n = 0;
        // Reached by the page and row forms; a third argument that is not an int falls through to
        // the usage text.
        if (a.size() == 3 && engine::console::ParseInt(a[2], n)) {
          RankJournalUI* w = OpenJournalWindow();
          if (!w) return Result::Fail("journal: the journal window is not open");
          if (a[1] == "page") return w->__GotoPage(n, false) ? Result::Ok() : Result::Fail("journal: the book is turning");
          if (a[1] == "row") {
            RankJournalTemplateUI* page = JournalCurrentPage(w);
            JournalListInfo* list = page ? page->list() : nullptr;
            // Rows are numbered from 1 on the console, so n is checked against 1 and the size
            // before n - 1 serves as an index.
            if (!list || n < 1 || n > static_cast<int>(list->listUserInfo.size())) return Result::Fail("journal: no such row");
            page->VisitUser(list->listUserInfo[n - 1]);
            return Result::Ok();
          }
        }
        return Result::Fail("usage: journal [pass | runs LIST | mark | turned | page N | row N | expect TEXT]");
      });
}
