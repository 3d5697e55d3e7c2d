/*
 * Turns waiting picture files into stored pictures one at a time and tells each result in a
 * banner. Every frame Update queues the dropped files, lets ImportNext collect a finished job and
 * begin the next, and then ages the banner or puts up the next message. The worker thread fills
 * the Job's prepared picture and sets done as its last step; storing, page changes and messages
 * stay with the thread that calls Update. The file and message queues are static and have no lock,
 * so they may be used from that thread only, and Start empties them. Inbox refusals are gathered
 * until no inbox file waits, then told together.
 */
#include "pages/PictureInbox.h"

#include "catalogue/SaveData.h"
#include "pages/PageFields.h"
#include "pages/PageSelect.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "shell/Fader.h"
#include "shell/Localizer.h"
#include "shell/MyTools.h"
#include "shell/Page.h"

#include <cmath>
#include <cstdio>
#include <system_error>
#include <vector>

namespace {

// Texts of their own: a side too long, the progress of a long picture, and several refusals told together.
constexpr int TEXT_TOO_LONG = 280;
constexpr int TEXT_ADDING = 281;        // with "#" for the per cent done
constexpr int TEXT_NOT_ADDED = 282;     // "#" files of the folder were not added, for mixed reasons
constexpr int TEXT_FILES = 283;         // "#" files, before their names

// Replaces the first "#" only. A text without the mark gets the number after a space, so the count
// is shown whatever the translation looks like.
std::string WithNumber(std::string aText, long aNumber) {
    const size_t at = aText.find('#');
    return at == std::string::npos ? aText + " " + std::to_string(aNumber)
                                   : aText.replace(at, 1, std::to_string(aNumber));
}

// Null when no page has that name or its action is no PageSelect, so callers test the result.
PageSelect* SelectPage() {
    for (const PageDesc& desc : Page::mPageDesc) {
        if (desc.mName == "Page_Select") {
            return dynamic_cast<PageSelect*>(desc.mPageAction.Get());
        }
    }
    return nullptr;
}

// The UTF-8 characters of aText (each a whole sequence; DisplayName has made sure of that).
std::vector<std::string> Characters(const std::string& aText) {
    std::vector<std::string> out;
    for (size_t i = 0; i < aText.size();) {
        size_t length = 1;
        // Bytes of the form 10xxxxxx continue a character, so the three bytes E2 80 A6 become one
        // entry.
        while (i + length < aText.size() && (static_cast<unsigned char>(aText[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        out.push_back(aText.substr(i, length));
        i += length;
    }
    return out;
}

// aText as it fits on aLabel's one line: characters from its middle give way to an ellipsis, so the start
// and the end of a file name (its extension) stay.
std::string NameOfFile(const std::filesystem::path& aFile) { return aFile.filename().string(); }

// Measures by writing each try into the label's own text component, so the label is left holding
// the last try and the caller sets the returned text. Without a label or text component there is
// nothing to measure and aText comes back whole.
std::string FitLine(eng::Node* aLabel, const std::string& aText) {
    auto* text = aLabel != nullptr ? aLabel->GetComponent<eng::Text>() : nullptr;
    if (text == nullptr) {
        return aText;
    }
    const float width = aLabel->GetRect().w;
    text->text = aText;
    if (text->GetPreferredWidth() <= width) {
        return aText;
    }
    std::vector<std::string> chars = Characters(aText);
    if (!chars.empty() && chars.back() == "\xE2\x80\xA6") {
        chars.pop_back();
    }
    // Each round drops the middle character and measures again: "abcdef" becomes "ab…cef", then
    // "ab…ef". A name that DisplayName has cut to 40 plain characters has its ellipsis at index
    // 20, which is the first entry to go, so it is not doubled.
    while (chars.size() > 2) {
        chars.erase(chars.begin() + std::ptrdiff_t(chars.size() / 2));
        std::string head;
        std::string tail;
        for (size_t i = 0; i < chars.size(); ++i) {
            (i < chars.size() / 2 ? head : tail) += chars[i];
        }
        text->text = head + "\xE2\x80\xA6" + tail;
        if (text->GetPreferredWidth() <= width) {
            return text->text;
        }
    }
    // Nothing fitted: the last try is returned although it is wider than the label.
    return text->text;
}

} // namespace

void PictureInbox::Start() {
    // What a game of an earlier engine left waiting is not this game's.
    StopJob();
    // The queues are static and outlive any one instance, so a new start has to empty them itself.
    mFiles.clear();
    mMessages.clear();
    mRefusals.clear();
    if (eng::Node* banner = Banner.Get()) {
        banner->SetActive(false);
    }
}

// Only queues the file; ImportNext begins the work. The flag travels with the file to Finish and
// OnAdded, where it decides whether a refusal is remembered and grouped and whether the page may
// change.
void PictureInbox::Enqueue(const std::filesystem::path& aFile, bool aFromInbox) {
    mFiles.push_back(Pending{aFile, aFromInbox});
}

void PictureInbox::EnqueueInbox() {
    for (const std::filesystem::path& file : PictureImport::NewInboxFiles()) {
        Enqueue(file, true);
    }
}

// The empty third field makes Display look the text up by its id when the message's turn comes.
void PictureInbox::Show(int aTextId, const std::string& aDetail) { mMessages.push_back(Message{aTextId, aDetail, std::string()}); }

// Finish takes a negative id as nothing to tell. A result without a case of its own would also end
// at -1 and go untold.
int PictureInbox::TextFor(ImportResult aResult) {
    switch (aResult) {
    case ImportResult::Added:
        return 63;
    case ImportResult::NotAPicture:
        return 64;
    case ImportResult::TooSmall:
        return 65;
    case ImportResult::TooLarge:
        return 66;
    case ImportResult::TooLong:
        return TEXT_TOO_LONG;
    case ImportResult::Full:
        return 67;
    case ImportResult::Duplicate:
        return 68;
    case ImportResult::CannotSave:
    case ImportResult::NoDataFolder:
        return 69;
    case ImportResult::Skipped:
        break;
    }
    return -1;
}

// Cuts the name into pieces, each with the width it shows, and then, if the widths pass
// MAX_NAME_LENGTH, takes whole pieces from both ends. A written-out byte counts 4 and is therefore
// never split. A name of 50 plain letters keeps its first 20 and last 19 around the ellipsis, 40
// in all.
std::string PictureInbox::DisplayName(const std::string& aName, const std::function<bool(char32_t)>& aCanDraw) {
    // The name as pieces that each show as one or more characters: a whole UTF-8 character, or a byte
    // written out.
    std::vector<std::string> pieces;
    std::vector<size_t> widths;  // characters each piece shows
    auto byte = [&](unsigned char aByte) {
        char hex[8];
        std::snprintf(hex, sizeof(hex), "\\x%02X", aByte);
        pieces.emplace_back(hex);
        widths.push_back(4);
    };
    for (size_t i = 0; i < aName.size();) {
        const unsigned char c = static_cast<unsigned char>(aName[i]);
        // One UTF-8 character: its lead byte tells its length.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Length 0 means a byte that cannot begin a character, such as a continuation byte on its
        // own. A sequence that would run past the end of the name is not whole either.
        bool whole = length > 0 && i + length <= aName.size();
        for (size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(aName[i + k]) & 0xC0) == 0x80;
        }
        if (!whole) {
            byte(c);  // a byte of another encoding (a Latin-1 name) or a broken sequence
            // Steps over one byte only, so a good character right after a broken lead byte is
            // still read as itself.
            ++i;
            continue;
        }
        if (length == 1 && (c < 0x20 || c == 0x7F)) {
            ++i;
            continue;
        }
        // The mask leaves the lead byte's payload bits, and each further byte adds six. For E2 82
        // AC the mask is 0x0F: 0x2, then 0x82, then 0x20AC.
        char32_t codepoint = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            codepoint = codepoint << 6 | (static_cast<unsigned char>(aName[i + k]) & 0x3F);
        }
        // A character of three bytes that cannot be drawn thus shows as 12 characters. Without a
        // test function every whole character passes.
        if (aCanDraw && !aCanDraw(codepoint)) {
            for (size_t k = 0; k < length; ++k) {
                byte(static_cast<unsigned char>(aName[i + k]));
            }
        } else {
            pieces.push_back(aName.substr(i, length));
            widths.push_back(1);
        }
        i += length;
    }
    size_t total = 0;
    for (size_t w : widths) {
        total += w;
    }
    std::string out;
    if (total <= MAX_NAME_LENGTH) {
        for (const std::string& piece : pieces) {
            out += piece;
        }
        return out;
    }
    // Too long: the start and the end (with the extension) around an ellipsis, MAX_NAME_LENGTH in all.
    const size_t room = MAX_NAME_LENGTH - 1;
    size_t tailRoom = room / 2;
    const size_t dot = aName.rfind('.');
    if (dot != std::string::npos && aName.size() - dot <= room / 2) {
        tailRoom = std::max(tailRoom, aName.size() - dot);
    }
    size_t tailStart = pieces.size();
    for (size_t used = 0; tailStart > 0 && used + widths[tailStart - 1] <= tailRoom; --tailStart) {
        used += widths[tailStart - 1];
    }
    // A wide piece can stop the tail short of its room. The head gets what the tail left over, so
    // both with the ellipsis stay within MAX_NAME_LENGTH.
    size_t tailWidth = 0;
    for (size_t k = tailStart; k < pieces.size(); ++k) {
        tailWidth += widths[k];
    }
    size_t used = 0;
    // Ending at tailStart keeps a piece from being shown on both sides.
    for (size_t k = 0; k < tailStart && used + widths[k] <= room - tailWidth; ++k) {
        out += pieces[k];
        used += widths[k];
    }
    out += "\xE2\x80\xA6";  // an ellipsis
    for (size_t k = tailStart; k < pieces.size(); ++k) {
        out += pieces[k];
    }
    return out;
}

// The worker holds a bare pointer into mJob, and destroying a std::thread that is still joinable
// ends the program, so the job must be stopped first.
PictureInbox::~PictureInbox() { StopJob(); }

// Cancelling is a request: join still waits until PrepareFile returns. The file's result is
// dropped without a message. A job that ran without a thread is not joinable and is just released.
void PictureInbox::StopJob() {
    if (mJob != nullptr && mJob->thread.joinable()) {
        mJob->progress.cancel.store(true);
        mJob->thread.join();
    }
    mJob.reset();
}

// The order lets a result show in the frame it is found: importing comes before the banner's
// clock, and the clock before the next message, so one message follows another with no empty frame
// between.
void PictureInbox::Update() {
    for (const std::string& dropped : GetEngine().GetInput().GetDroppedFiles()) {
        Enqueue(dropped, false);
    }
    ImportNext();
    if (mShowing) {
        mShownFor += GetEngine().GetDeltaTime();
        // Chosen anew each frame, so a message already up for 2 seconds goes as soon as another
        // one waits.
        const float limit = mMessages.empty() ? MESSAGE_TIME : QUEUED_TIME;
        if (mShownFor >= limit) {
            mShowing = false;
            if (eng::Node* banner = Banner.Get()) {
                banner->SetActive(false);
            }
        }
    }
    if (!mShowing) {
        ShowNextMessage();
    }
}

void PictureInbox::ImportNext() {
    if (mJob == nullptr) {
        StartJob();
    }
    // Files skipped without a word cost no frame of their own.
    while (mJob != nullptr && mJob->done.load()) {
        // The worker has nothing left to do after setting done, so this join is short.
        if (mJob->thread.joinable()) {
            mJob->thread.join();
        }
        // Moving the job out leaves mJob null, which ends the loop when StartJob finds no further
        // file, and keeps the job alive while Finish uses it.
        const std::unique_ptr<Job> finished = std::move(mJob);
        Finish(*finished);
        // True for any waiting message, an older one included. The next job has been started by
        // then, so the break delays only the look at its result.
        const bool told = !mMessages.empty();
        StartJob();
        if (told) {
            break;
        }
    }
    if (mJob != nullptr) {
        mJob->age += GetEngine().GetDeltaTime();
        // Progress may take an idle banner or renew its own, but does not push out a message that
        // still has time left.
        if (mJob->age >= PROGRESS_AFTER && (!mShowing || mShowingProgress)) {
            ShowProgress(*mJob);
        }
    }
}

void PictureInbox::StartJob() {
    if (mFiles.empty()) {
        return;
    }
    // mJob must be null here: replacing a job whose thread is joinable would end the program.
    // ImportNext and its loop see to that.
    mJob = std::make_unique<Job>();
    mJob->file = mFiles.front();
    mFiles.pop_front();
    Job* job = mJob.get();
    // Known() is evaluated here, before the thread starts, and the worker uses the captured
    // result. The job lives on the heap and is joined before it is released, so the pointer holds
    // for the whole run.
    auto work = [job, known = PictureImport::Known()] {
        job->prepared = PictureImport::PrepareFile(job->file.file, job->file.fromInbox, known, &job->progress);
        // Must stay last: the main thread reads prepared as soon as it sees done, and this atomic
        // store is what makes the finished picture visible to it.
        job->done.store(true);
    };
    try {
        // The thread gets a copy of work, so the original can still be called if no thread can be
        // made.
        job->thread = std::thread(work);
    } catch (const std::system_error&) {
        work();  // no threads here (a browser build without them): the work is done in this frame
    }
}

void PictureInbox::Finish(Job& aJob) {
    if (mShowingProgress) {
        // The file's own message, if it has one, takes the banner's place at once.
        mShowingProgress = false;
        mShowing = false;
        if (eng::Node* banner = Banner.Get()) {
            banner->SetActive(false);
        }
    }
    const ImportOutcome outcome = PictureImport::Store(std::move(aJob.prepared));
    const int text = TextFor(outcome.result);
    // A refused inbox file is remembered and held back for TellRefusals. An added picture, and any
    // result of a dropped file, gets its own message; a skipped file gets none.
    if (aJob.file.fromInbox && text >= 0 && outcome.result != ImportResult::Added) {
        PictureImport::RememberRefused(aJob.file.file, outcome.result);
        mRefusals.push_back(Refusal{outcome.name, outcome.result});
    } else if (text >= 0) {
        Show(text, DisplayName(outcome.name, [this](char32_t aC) { return CanDraw(aC); }));
    }
    if (outcome.result == ImportResult::Added) {
        OnAdded(outcome.number, aJob.file.fromInbox);
    }
    // The look at the inbox is over when no file of it waits.
    const bool inboxWaits = std::any_of(mFiles.begin(), mFiles.end(), [](const Pending& aP) { return aP.fromInbox; });
    // StartJob took the finished file off mFiles already, so the last inbox file finds no other
    // waiting and sets off the telling.
    if (!inboxWaits && !mRefusals.empty()) {
        TellRefusals();
    }
}

// Needs at least one refusal. Three files that are all too small show that reason with the count
// and names below; with mixed reasons the first line becomes TEXT_NOT_ADDED with 3 in it.
void PictureInbox::TellRefusals() {
    const auto canDraw = [this](char32_t aC) { return CanDraw(aC); };
    if (mRefusals.size() == 1) {
        Show(TextFor(mRefusals.front().result), DisplayName(mRefusals.front().name, canDraw));
    } else {
        const bool oneReason = std::all_of(mRefusals.begin(), mRefusals.end(),
                                           [&](const Refusal& aR) { return aR.result == mRefusals.front().result; });
        std::string names;
        for (const Refusal& r : mRefusals) {
            names += (names.empty() ? "" : ", ") + DisplayName(r.name, canDraw);
            // The size is in bytes. Stopping early shortens the list of names only; the count
            // still covers all refusals.
            if (names.size() > 400) {
                break;  // more than a line holds in any case
            }
        }
        const long count = long(mRefusals.size());
        Message message;
        message.textId = oneReason ? TextFor(mRefusals.front().result) : TEXT_NOT_ADDED;
        message.text = oneReason ? std::string() : WithNumber(Localizer::GetString(TEXT_NOT_ADDED), count);
        message.detail = WithNumber(Localizer::GetString(TEXT_FILES), count) + " " + names;
        mMessages.push_back(std::move(message));
    }
    mRefusals.clear();
    // Remembered in the store, so that the next run does not tell them again.
    SaveData::Save();
}

void PictureInbox::ShowProgress(const Job& aJob) {
    // The small addition makes up for rounding: 0.29 times 100 can come out just below 29 and
    // would show as 28.
    const int percent = int(std::floor(double(aJob.progress.done.load()) * 100.0 + 0.01));
    const std::string text = WithNumber(Localizer::GetString(TEXT_ADDING), percent);
    MyTools::SetLabel(LabelMessage.Get(), text);
    MyTools::SetLabel(LabelDetail.Get(),
                      FitLine(LabelDetail.Get(), DisplayName(NameOfFile(aJob.file.file),
                                                             [this](char32_t aC) { return CanDraw(aC); })));
    if (eng::Node* banner = Banner.Get()) {
        banner->SetActive(true);
    }
    mShowing = true;
    mShowingProgress = true;
    // Renewed on each frame of progress, so the banner does not time out while the work goes on;
    // Finish takes it down.
    mShownFor = 0.0f;
}

// Without a backend there are no fonts to ask, and every character counts as drawable.
bool PictureInbox::CanDraw(char32_t aCodepoint) const {
    eng::IBackend* backend = GetEngine().GetBackend();
    return backend == nullptr || backend->Fonts().CanDraw(aCodepoint);
}

// A picture from the inbox changes no page, and on a page not named here nothing happens beyond
// the message.
void PictureInbox::OnAdded(int aNumber, bool aFromInbox) {
    const std::string shown = Page::GetShownName();
    if (shown == "Page_Select") {
        if (PageSelect* page = SelectPage()) {
            page->ShowOwnPicture(aNumber);
        }
    } else if (!aFromInbox && (shown == "Page_Main" || shown == "Page_Option")) {
        // The number is captured by value because the fader may run this after OnAdded has
        // returned. ScrollOnStart comes before SetPage so that the page has its target when it is
        // set.
        Fader::Begin([aNumber] {
            if (PageSelect* page = SelectPage()) {
                page->ScrollOnStart(aNumber);
            }
            Page::SetPage("Page_Select");
        });
    }
}

void PictureInbox::ShowNextMessage() {
    if (mMessages.empty()) {
        return;
    }
    // A copy, since pop_front destroys the element.
    const Message message = mMessages.front();
    mMessages.pop_front();
    Display(message.textId, message.detail, message.text);
}

void PictureInbox::Display(int aTextId, const std::string& aDetail, const std::string& aText) {
    // Cleared so that Finish does not take this message down as if it were old progress.
    mShowingProgress = false;
    MyTools::SetLabel(LabelMessage.Get(), aText.empty() ? Localizer::GetString(aTextId) : aText);
    MyTools::SetLabel(LabelDetail.Get(), FitLine(LabelDetail.Get(), aDetail));
    if (eng::Node* banner = Banner.Get()) {
        banner->SetActive(true);
    }
    mShowing = true;
    mShownFor = 0.0f;
}

void PictureInbox::Register() {
    RegisterPage<PictureInbox>("PictureInbox", [](PictureInbox& aInbox, const nlohmann::json& aFields,
                                                  eng::LoadContext& aCtx) {
        BindField(aFields, aCtx, "Banner", aInbox.Banner);
        BindField(aFields, aCtx, "LabelMessage", aInbox.LabelMessage);
        BindField(aFields, aCtx, "LabelDetail", aInbox.LabelDetail);
    });
}
