#pragma once
// Where the player's pictures come in: files dropped on the window (on any page) and files placed in the
// data folder's inbox (looked at when the selection page starts) are made into own pictures one at a time,
// each read, decoded and scaled on a thread of its own so that the frames go on (a long one shows its
// progress in the banner), and every outcome is told in a banner over the page: added, or why the file was
// refused. The refusals of one look at the inbox are told together, in one banner with their count. A picture added
// by a drop on the main or options page leads to the selection page, scrolled to it; on the selection page
// its row is rebuilt at once; during a game the game goes on.

#include "catalogue/PictureImport.h"
#include "platform/Component.h"
#include "platform/ImageImport.h"
#include "platform/Node.h"

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class PictureInbox : public eng::Component {
public:
    static constexpr float MESSAGE_TIME = 3.5f;     // seconds a message stays
    static constexpr float QUEUED_TIME = 1.5f;      // ... while more messages wait
    static constexpr size_t MAX_NAME_LENGTH = 40;  // characters of a file name shown
    static constexpr float PROGRESS_AFTER = 0.25f;  // seconds of work on a file before its progress is shown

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
    // A file name fit for the screen: control characters left out; bytes that are no UTF-8, and characters
    // aCanDraw says no font has, shown as their bytes (\xE9); over MAX_NAME_LENGTH characters shortened in
    // the middle, so that its start and its extension stay.
    static std::string DisplayName(const std::string& aName,
                                   const std::function<bool(char32_t)>& aCanDraw = nullptr);
    // Puts text aTextId (or aText, when given) and the line aDetail (shortened in its middle to fit) in the
    // banner and shows it.
    void Display(int aTextId, const std::string& aDetail, const std::string& aText = std::string());

    static void Register();

    ~PictureInbox() override;

    // Whether a file waits or is being worked on, and whether the file being worked on (if any) is ready
    // for the next frame to tell (for whoever waits for an import, as the tests do).
    bool IsBusy() const { return mJob != nullptr || !mFiles.empty(); }
    bool IsWorkReady() const { return mJob == nullptr || mJob->done.load(); }

private:
    struct Pending {
        std::filesystem::path file;
        bool fromInbox = false;
    };
    struct Message {
        int textId = 0;
        std::string detail;
        std::string text;  // when not empty, shown instead of text textId
    };
    // The work on one file, on a thread of its own.
    struct Job {
        Pending file;
        eng::DecodeProgress progress;
        PreparedPicture prepared;
        std::atomic<bool> done{false};
        std::thread thread;
        float age = 0.0f;  // seconds since it began
    };
    struct Refusal {
        std::string name;
        ImportResult result;
    };
    void ImportNext();
    // Begins the work on the next file, if any.
    void StartJob();
    // Tells what became of a finished file.
    void Finish(Job& aJob);
    // Tells the refusals of the last look at the inbox: one in its own banner, more in one together.
    void TellRefusals();
    void ShowProgress(const Job& aJob);
    // Stops the work on a file (it is dropped) and waits for its thread.
    void StopJob();
    // Whether the banner's font (or a fallback) shows the character.
    bool CanDraw(char32_t aCodepoint) const;
    void ShowNextMessage();
    // A new picture on the selection page: the row is rebuilt and scrolled to it; from the main or options
    // page a drop leads there.
    void OnAdded(int aNumber, bool aFromInbox);

    static inline std::deque<Pending> mFiles;
    static inline std::deque<Message> mMessages;
    std::unique_ptr<Job> mJob;
    std::vector<Refusal> mRefusals;
    float mShownFor = 0.0f;
    bool mShowing = false;
    bool mShowingProgress = false;
};
