#include "records/CRecordsScene.h"

#include <cstdio>

#include "gui/GuiHelper.h"
#include "integrity/Notice.h"
#include "integrity/ReplayFiles.h"
#include "lang/Text.h"
#include "platform/Platform.h"
#include "records/GameRecorder.h"
#include "records/ReplayExport.h"
#include "scenes/CStage.h"
#include "scenes/CStartMenu.h"
#include "util/CImageManager.h"
#include "util/CKeyManager.h"

namespace {

constexpr const char* kBackId = "back";
constexpr int kPictureDim = 150;

// "YYYY-MM-DD HH:MM" of an ISO 8601 date.
std::string fShortDate(const std::string& iso) {
    std::string d = iso.substr(0, 16);
    if (d.size() > 10) d[10] = ' ';
    return d;
}

// Columns of the window's lines: rank, score, date.
constexpr const char* kRankPart = "10.  ";
constexpr const char* kScorePart = "-1234567   ";

std::string fLine(size_t rank, const SLibraryEntry& e) {
    char text[96];
    std::snprintf(text, sizeof text, "%2zu.  %8d   %s", rank, e.claimed.score,
                  fShortDate(e.date).c_str());
    return text;
}

// The bests' window: a line an entry, then "もどる".
MainWindowPtr fBestsWindow(const std::vector<SLibraryEntry>& ranked) {
    CSetupWindowInfo info;
    fSetupTitleMenuLook(info, fNewPoint(150.0, 110.0));
    for (size_t i = 0; i < ranked.size(); ++i)
        info.fAddLabel("entry" + std::to_string(i), fLine(i + 1, ranked[i]));
    info.fAddLabel(kBackId, fTr("もどる"));
    return fCreateWindow(info, 340, std::nullopt, fMakeTitleMenuFocusStyle());
}

}  // namespace

SPanelLook fRecordsPanel() { return SPanelLook{GetColor(20, 20, 30), 200}; }

void fPlayEntry(const SLibraryEntry& entry) {
    const SReplayInput input = fEntryReplay(entry);
    gCurrentScene = std::make_shared<CStage>(input);
    fNoteEntryReplay(input.keys, entry.name);
}

CRecordsScene::CRecordsScene(const std::string& libraryFolder) : folder(libraryFolder) {
    background = CDrawData::fCreateDrawData(gImageManager->fGetImage("title_bg.jpg"));
    // What changed since the last visit is found now; most visits change nothing.
    fRecheckLibraryBests(folder);
    view = fWorkOnLibraryBests(folder, fDeadlineIn(kWorkPerFrame));
    ranked = view.bests->ranked;
    mainWindow = fBestsWindow(ranked);
    keyRepeat = fMakeMenuKeyRepeat();
}

CRecordsScene::~CRecordsScene() = default;

void CRecordsScene::fTakeView(const SBestsView& next) {
    const bool changed = next.generation != view.generation;
    view = next;
    if (!changed) return;
    ranked = view.bests->ranked;
    // A focus the player moved stays on its line (or on "もどる"); else it is the new
    // window's first line, the best game.
    const std::string focus = mainWindow->fGetFocusId();
    mainWindow = fBestsWindow(ranked);
    const std::string first = mainWindow->fGetFocusId();
    if (focusMoved && focus != first && mainWindow->fGetWidget(focus) != nullptr) {
        mainWindow->fSetWidgetFocus(first, false);
        mainWindow->fSetWidgetFocus(focus, true);
    }
}

void CRecordsScene::fUpdate() {
    if (!view.complete) fTakeView(fWorkOnLibraryBests(folder, fDeadlineIn(kWorkPerFrame)));
    mainWindow->fUpdate();
}

void CRecordsScene::fProcessInput() {
    CKeyManagerBase& keys = *gKeyManager;
    keys.fUpdate();
    if (fMoveMenuFocus(*mainWindow, *keyRepeat, keys)) {
        focusMoved = true;
        return;
    }
    if (keys.fIsPushed(ENUM_GAME_KEY::KEY_X, true)) {
        fBackToTitle({ENUM_GAME_KEY::KEY_X});
        return;
    }
    if (keys.fIsPushed(ENUM_GAME_KEY::KEY_ESCAPE, true)) {
        fBackToTitle({ENUM_GAME_KEY::KEY_ESCAPE});
        return;
    }
    if (keys.fIsPushed(ENUM_GAME_KEY::KEY_C, true)) {
        // The chosen game as one file, to share.
        const std::string id = mainWindow->fGetFocusId();
        if (id != kBackId && id.starts_with("entry")) {
            const size_t i = std::stoul(id.substr(5));
            if (i < ranked.size()) fExportForPlayer(ranked[i]);
        }
        return;
    }
    if (keys.fIsPushed(ENUM_GAME_KEY::KEY_Z, true)) {
        const std::string id = mainWindow->fGetFocusId();
        if (id == kBackId) {
            fBackToTitle();
            return;
        }
        const size_t i = std::stoul(id.substr(5));
        if (i >= ranked.size()) return;
        // Its files may have gone or changed since it was proven: said, never fatal.
        try {
            fPlayEntry(ranked[i]);
        } catch (const CError& e) {
            fNotice(kReplayNotPlayable, e.what());
        }
    }
}

void CRecordsScene::fDraw() {
    background->fDraw(CPointT<double>(0.0, 0.0));
    // The title picture steps back (its logo lies under the header), and the header
    // stands on a panel of its own that nothing shows through.
    fDimScreen(kPictureDim);
    const unsigned int white = GetColor(255, 255, 255);
    fDrawPanel(130, 30, 510, 106, SPanelLook{GetColor(20, 20, 30), 240});
    fDrawPanel(130, 66, 510, 67, SPanelLook{GetColor(208, 182, 166), 255});
    fDrawTextAt(150, 38, fTr("きろく") + "  -  " + fTr("ベスト10"), white, gFontHud);
    // Over the columns of the window's lines, which start at its left margin.
    const int x = 175;
    const int scoreX = x + fTextWidth(kRankPart, gFontMenu);
    const int dateX = scoreX + fTextWidth(kScorePart, gFontMenu);
    fDrawTextAt(x, 78, fTr("順位"), white, gFontMenu);
    fDrawTextAt(scoreX, 78, fTr("スコア"), white, gFontMenu);
    fDrawTextAt(dateX, 78, fTr("日付"), white, gFontMenu);
    mainWindow->fDraw();
    if (!ranked.empty()) {
        const COverlayText hint(fTr("C: ファイルに書き出す"), gFontSmall);
        const int top =
            static_cast<int>(mainWindow->fGetPosition()->fGetY()) + mainWindow->fGetHeight() + 6;
        hint.fDrawOnPanel(160, top, white, {8, 2, 8, 20}, fRecordsPanel());
    }
    if (!view.complete) {
        fDrawPanel(140, 420, 500, 446, fRecordsPanel());
        fDrawTextAt(150, 424,
                    fTr("記録を確かめています:") + " " + std::to_string(view.checked) + " / " +
                        std::to_string(view.total),
                    white, gFontSmall);
    } else if (ranked.empty()) {
        fDrawPanel(140, 420, 500, 446, fRecordsPanel());
        fDrawTextAt(150, 424, fTr("確かめられた記録はまだありません"), white, gFontSmall);
    }
    if (view.rejected > 0) {
        fDrawPanel(140, 446, 500, 472, fRecordsPanel());
        fDrawTextAt(150, 450, fTr("改ざんされた記録を除外:") + " " + std::to_string(view.rejected),
                    GetColor(255, 160, 160), gFontSmall);
    }
}
