#pragma once
// Where the player's pictures come in: files dropped on the window (on any page) and files placed in the
// data folder's inbox (looked at when the selection page starts) are made into own pictures, one per frame,
// and every outcome is told in a banner over the page: added, or why the file was refused. A picture added
// by a drop on the main or options page leads to the selection page, scrolled to it; on the selection page
// its row is rebuilt at once; during a game the game goes on.

#include "catalogue/PictureImport.h"
#include "platform/Component.h"
#include "platform/Node.h"

#include <deque>
#include <filesystem>
#include <string>

class PictureInbox : public eng::Component {
public:
    static constexpr float MESSAGE_TIME = 3.5f;     // seconds a message stays
    static constexpr float QUEUED_TIME = 1.5f;      // ... while more messages wait
    static constexpr size_t MAX_NAME_LENGTH = 40;  // characters of a file name shown

    eng::NodeRef Banner;
    eng::NodeRef LabelMessage;
    eng::NodeRef LabelDetail;

    void Start() override;
    void Update() override;

    // A file to make into a picture in a coming frame.
    static void Enqueue(const std::filesystem::path& aFile, bool aFromInbox);
    // Every new file of the inbox.
    static void EnqueueInbox();
    // Shows text aTextId with a second line aDetail in the banner, after the messages before it.
    static void Show(int aTextId, const std::string& aDetail);

    // The text id telling aResult, or -1 for none (a skipped file).
    static int TextFor(ImportResult aResult);
    // A file name fit for the screen: control characters left out, at most MAX_NAME_LENGTH characters.
    static std::string DisplayName(const std::string& aName);
    // Puts text aTextId and the line aDetail (shortened in its middle to fit) in the banner and shows it.
    void Display(int aTextId, const std::string& aDetail);

    static void Register();

private:
    struct Pending {
        std::filesystem::path file;
        bool fromInbox = false;
    };
    struct Message {
        int textId = 0;
        std::string detail;
    };
    void ImportNext();
    void ShowNextMessage();
    // A new picture on the selection page: the row is rebuilt and scrolled to it; from the main or options
    // page a drop leads there.
    void OnAdded(int aNumber, bool aFromInbox);

    static inline std::deque<Pending> mFiles;
    static inline std::deque<Message> mMessages;
    float mShownFor = 0.0f;
    bool mShowing = false;
};
