#include "browserrows.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "panora/input.h"
#include "testsupport/sandbox.h"

namespace browserrows {

std::atomic<int> rowsDeleted{0};
std::atomic<Maker*> programMaker{nullptr};

int FolderAction::dowork(void*) {
    pushUserEvent(EVENT_CHDIR, const_cast<char*>(mPath.c_str()));
    return 0;
}

int FileRowAction::dowork(void*) {
    ++runs;
    return result;
}

Row::~Row() {
    ++rowsDeleted;
}

TextMenuItem* Maker::make(const char* name, const char* path, int kind) {
    int call = ++mCalls;
    if (onCall)
        onCall(call);
    {
        std::lock_guard<std::mutex> lock(mLock);
        ++mPerPath[path];
        mNames.push_back(name);
    }
    if (std::string(name).rfind("skip", 0) == 0)
        return nullptr;
    Action* action = kind == DIR_ENTRY_FOLDER ? static_cast<Action*>(new FolderAction(path))
                                              : new FileRowAction(path, fileResult.load());
    return new Row(name, kind == DIR_ENTRY_FOLDER ? folderIcon : fileIcon, action);
}

int Maker::callsFor(const std::string& path) {
    std::lock_guard<std::mutex> lock(mLock);
    auto found = mPerPath.find(path);
    return found == mPerPath.end() ? 0 : found->second;
}

std::vector<std::string> Maker::names() {
    std::lock_guard<std::mutex> lock(mLock);
    return mNames;
}

TextMenuItem* programHandler(const char* name, const char* path, int kind) {
    Maker* maker = programMaker.load();
    return maker ? maker->make(name, path, kind) : nullptr;
}

std::vector<std::string> labels(const std::vector<void*>* rows) {
    std::vector<std::string> out;
    if (rows) {
        for (void* row : *rows) out.push_back(static_cast<TextMenuItem*>(row)->getLabel());
    }
    return out;
}

std::string labelOf(void* row) {
    return row ? static_cast<TextMenuItemProvider*>(row)->getLabel() : "(null)";
}

void makeTree(const std::string& root, const std::vector<std::string>& entries) {
    sandbox::removeAll(root);
    sandbox::makeDirs(root);
    for (const std::string& entry : entries) {
        if (!entry.empty() && entry.back() == '/')
            sandbox::makeDirs(root + "/" + entry);
        else
            sandbox::writeFile(root + "/" + entry, "");
    }
}

void makeFiles(const std::string& dir, int count, const std::string& prefix) {
    sandbox::makeDirs(dir);
    char name[64];
    for (int i = 0; i < count; ++i) {
        snprintf(name, sizeof name, "/%s%05d", prefix.c_str(), i);
        int fd = open((dir + name).c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << dir + name;
        close(fd);
    }
}

}  // namespace browserrows
