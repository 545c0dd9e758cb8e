// Helpers for the desktop tests: a home folder of the test's own, so that nothing reads or
// writes the real user's folders.
#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

/// QStrings in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace testing_support {

/// Sets an environment variable for the object's lifetime, then restores it.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

/// A scratch home folder with a Documents folder in it, and no user-dirs settings that could
/// put the documents elsewhere.
class ScratchHome {
public:
    ScratchHome() { std::filesystem::create_directories(documentsPath()); }

    std::filesystem::path path() const { return folder_.path() / "home"; }
    std::filesystem::path documentsPath() const { return path() / "Documents"; }
    QString home() const { return qt(path()); }
    QString documents() const { return qt(documentsPath()); }
    /// A folder beside the home folder, made on the first call.
    QString folder(const std::string& name) const {
        std::filesystem::create_directories(folder_.path() / name);
        return qt(folder_.path() / name);
    }
    /// A settings file of the test's own.
    QString settingsFile() const { return qt(folder_.path() / "settings.ini"); }

    static QString qt(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

private:
    ScratchFolder folder_;
    ScopedVariable home_{"HOME", (folder_.path() / "home").string()};
    ScopedVariable config_{"XDG_CONFIG_HOME", (folder_.path() / "home" / ".config").string()};
};

}  // namespace testing_support
