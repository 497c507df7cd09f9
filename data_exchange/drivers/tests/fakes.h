/*
 * Lets driver code run without real windows. Drivers edit a tree through opaque handles that are
 * really node addresses, and a test reads the same nodes back. The host puts itself in place on
 * construction, so posts and questions land in its lists; a test queues answers first and compares
 * the lists afterwards. Host and progress recorder guard their records with a mutex, since a
 * worker may call them while the test thread reads; the tree has no lock.
 */
#pragma once
// Stand-ins for the program's windows as drivers see them: a tree of plain nodes and a host
// that records posts and answers questions from a queue.
#include <deque>
#include <list>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "data_exchange/drivers/driver_host.h"

namespace travan::testing {

class FakeTree : public DriverTree {
public:
    struct Node {
        std::string text;
        int image = 0;
        uint32_t data = 0;
        Node* parent = nullptr;
        std::list<Node> children;
        bool expanded = false;
    };
    Node root;  // the items without a parent hang here

    static TreeItem H(Node* node) { return reinterpret_cast<TreeItem>(node); }
    // A null handle stands for the root, so nullptr serves as the parent of a top-level item. The
    // const_cast lets const queries and edits share this lookup.
    Node* N(TreeItem item) const {
        return item ? reinterpret_cast<Node*>(item) : const_cast<Node*>(&root);
    }

    TreeItem InsertItem(TreeItem parent, const std::string& text, int image,
                        uint32_t data) override {
        Node* above = N(parent);
        // A std::list keeps its elements in place when others come or go, so handles and parent
        // pointers stay valid until their own item is deleted; a vector would move nodes as it
        // grew.
        above->children.push_back(Node{text, image, data, above, {}, false});
        return H(&above->children.back());
    }
    TreeItem InsertItemAfter(TreeItem parent, TreeItem after, const std::string& text, int image,
                             uint32_t data) override {
        Node* above = N(parent);
        // The insert goes before position, so a match is stepped past: with children A, C and
        // after = A it ends at C, and the new item lands between them. A null or unknown after
        // leaves it at the front.
        auto position = above->children.begin();
        if (after)
            for (auto it = above->children.begin(); it != above->children.end(); ++it)
                if (&*it == N(after)) position = std::next(it);
        return H(&*above->children.insert(position, Node{text, image, data, above, {}, false}));
    }
    void DeleteItem(TreeItem item) override {
        Node* node = N(item);
        // Compares addresses, not texts, so a sibling with the same text stays. The subtree goes
        // too. Needs a real item, as the root has no parent.
        node->parent->children.remove_if([&](const Node& n) { return &n == node; });
    }
    TreeItem FirstChild(TreeItem item) const override {
        Node* node = N(item);
        return node->children.empty() ? nullptr : H(&node->children.front());
    }
    TreeItem NextSibling(TreeItem item) const override {
        Node* node = N(item);
        auto& siblings = node->parent->children;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (&*it == node) return ++it == siblings.end() ? nullptr : H(&*it);
        return nullptr;
    }
    TreeItem Parent(TreeItem item) const override {
        Node* parent = N(item)->parent;
        return parent == &root ? nullptr : H(parent);
    }
    std::string ItemText(TreeItem item) const override { return N(item)->text; }
    void SetItemText(TreeItem item, const std::string& text) override { N(item)->text = text; }
    uint32_t ItemData(TreeItem item) const override { return N(item)->data; }
    void SetItemData(TreeItem item, uint32_t data) override { N(item)->data = data; }
    void Expand(TreeItem item, bool expand) override { N(item)->expanded = expand; }
    void Select(TreeItem) override {}
    std::string ItemPath(TreeItem item) const override {
        std::string path;
        // Climbs to the root, putting each text in front: JOB1 under COM3 gives "JOB1", then
        // "COM3\JOB1". A null item gives an empty path.
        for (Node* node = N(item); node != &root; node = node->parent)
            path = node->text + (path.empty() ? "" : "\\" + path);
        return path;
    }
};

class FakeHost : public DriverHost {
public:
    FakeHost() : previous_(SetDriverHost(this)) {}
    // Puts back the host found at construction, so nested hosts must go in reverse order.
    ~FakeHost() override { SetDriverHost(previous_); }

    void PostToMainFrame(unsigned message, uintptr_t wparam) override {
        std::lock_guard lock(mutex_);
        posts.emplace_back(message, wparam);
    }
    int AskOverwriteAppend(const std::string& path) override {
        std::lock_guard lock(mutex_);
        asked.push_back("overwrite " + path);
        return Next(2);
    }
    bool AskNewName(std::string& name, unsigned prompt_id,
                    const std::vector<std::string>&) override {
        std::lock_guard lock(mutex_);
        asked.push_back("name " + name + " " + std::to_string(prompt_id));
        // An answer of 0 leaves name alone; with nothing queued the fallback 1 accepts and hands
        // over new_name, which is empty until a test sets it.
        if (!Next(1)) return false;
        name = new_name;
        return true;
    }
    bool AskLocationWarning(const std::string& source, const std::string& destination, unsigned,
                            unsigned) override {
        std::lock_guard lock(mutex_);
        asked.push_back("location " + source + " " + destination);
        return Next(0) != 0;
    }
    std::unique_ptr<InitComWindow> MakeInitComWindow() override { return nullptr; }

    std::vector<std::pair<unsigned, uintptr_t>> Posts() const {
        std::lock_guard lock(mutex_);
        return posts;
    }
    void Answer(int answer) {
        std::lock_guard lock(mutex_);
        answers.push_back(answer);
    }

    std::string new_name;
    std::vector<std::string> asked;

private:
    // Runs with mutex_ already held by the caller. The three questions share one queue, so answers
    // must be queued in the order the questions will come.
    int Next(int fallback) {
        if (answers.empty()) return fallback;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    mutable std::mutex mutex_;
    std::vector<std::pair<unsigned, uintptr_t>> posts;
    std::deque<int> answers;
    DriverHost* previous_;
};

// The progress window as a record: each transfer's setup, the hides and the counts the worker
// posted.
class RecordingProgress : public SerialProgressWindow, public TransferWindowLink {
public:
    void Begin(const Setup& setup) override {
        std::lock_guard lock(mutex_);
        setups.push_back(setup);
    }
    void Hide() override {
        std::lock_guard lock(mutex_);
        ++hides;
    }
    // The recorder is its own link, so it must outlive any worker still posting counts.
    TransferWindowLink& Link() override { return *this; }
    void PostCounter(unsigned message, uint64_t done, uint64_t) override {
        std::lock_guard lock(mutex_);
        counters_.emplace_back(message, done);
    }
    void PostFileStart(uint64_t, const ProgressFile&) override {}
    void PostDeleted(const std::string&) override {}

    std::vector<std::pair<unsigned, uint64_t>> Counters() const {
        std::lock_guard lock(mutex_);
        return counters_;
    }
    std::vector<Setup> setups;
    int hides = 0;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<unsigned, uint64_t>> counters_;
};

}  // namespace travan::testing
