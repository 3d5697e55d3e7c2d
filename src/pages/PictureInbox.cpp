#include "pages/PictureInbox.h"

#include "pages/PageFields.h"
#include "pages/PageSelect.h"
#include "platform/Engine.h"
#include "platform/Ui.h"
#include "shell/Fader.h"
#include "shell/Localizer.h"
#include "shell/MyTools.h"
#include "shell/Page.h"

#include <vector>

namespace {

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
    return text->text;
}

} // namespace

void PictureInbox::Start() {
    // What a game of an earlier engine left waiting is not this game's.
    mFiles.clear();
    mMessages.clear();
    if (eng::Node* banner = Banner.Get()) {
        banner->SetActive(false);
    }
}

void PictureInbox::Enqueue(const std::filesystem::path& aFile, bool aFromInbox) {
    mFiles.push_back(Pending{aFile, aFromInbox});
}

void PictureInbox::EnqueueInbox() {
    for (const std::filesystem::path& file : PictureImport::NewInboxFiles()) {
        Enqueue(file, true);
    }
}

void PictureInbox::Show(int aTextId, const std::string& aDetail) { mMessages.push_back(Message{aTextId, aDetail}); }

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

std::string PictureInbox::DisplayName(const std::string& aName) {
    std::string out;
    size_t characters = 0;
    for (size_t i = 0; i < aName.size();) {
        const unsigned char c = static_cast<unsigned char>(aName[i]);
        // One UTF-8 character: its lead byte tells its length; a broken sequence is left out.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool whole = length > 0 && i + length <= aName.size();
        for (size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(aName[i + k]) & 0xC0) == 0x80;
        }
        if (!whole) {
            ++i;
            continue;
        }
        if (length == 1 && (c < 0x20 || c == 0x7F)) {
            ++i;
            continue;
        }
        if (characters == MAX_NAME_LENGTH) {
            out += "\xE2\x80\xA6";  // an ellipsis
            break;
        }
        out.append(aName, i, length);
        ++characters;
        i += length;
    }
    return out;
}

void PictureInbox::Update() {
    for (const std::string& dropped : GetEngine().GetInput().GetDroppedFiles()) {
        Enqueue(dropped, false);
    }
    ImportNext();
    if (mShowing) {
        mShownFor += GetEngine().GetDeltaTime();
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
    // Files skipped without a word cost no frame of their own.
    while (!mFiles.empty()) {
        const Pending next = mFiles.front();
        mFiles.pop_front();
        const ImportOutcome outcome = PictureImport::ImportFile(next.file, next.fromInbox);
        const int text = TextFor(outcome.result);
        if (text < 0) {
            continue;
        }
        Show(text, DisplayName(outcome.name));
        if (outcome.result == ImportResult::Added) {
            OnAdded(outcome.number, next.fromInbox);
        }
        return;
    }
}

void PictureInbox::OnAdded(int aNumber, bool aFromInbox) {
    const std::string shown = Page::GetShownName();
    if (shown == "Page_Select") {
        if (PageSelect* page = SelectPage()) {
            page->ShowOwnPicture(aNumber);
        }
    } else if (!aFromInbox && (shown == "Page_Main" || shown == "Page_Option")) {
        PageSelect::mScrollToPicture = aNumber;
        Fader::Begin([] { Page::SetPage("Page_Select"); });
    }
}

void PictureInbox::ShowNextMessage() {
    if (mMessages.empty()) {
        return;
    }
    const Message message = mMessages.front();
    mMessages.pop_front();
    Display(message.textId, message.detail);
}

void PictureInbox::Display(int aTextId, const std::string& aDetail) {
    MyTools::SetLabel(LabelMessage.Get(), Localizer::GetString(aTextId));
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
