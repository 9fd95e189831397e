#include "harness/Velframe.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vel::xharness {

Velframe::Velframe(const std::filesystem::path& Binary, XServer* Server,
                   const VelframeOptions& Options)
    : FServer(Server) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velframe-run-").string() + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    FFolder = pattern;
    std::filesystem::copy_file(Binary, Exe());
    if (Options.Settings) {
        std::ofstream(SettingsPath(), std::ios::binary) << *Options.Settings;
    }
    // The frame needs the X11 window system: nothing inherited may point Qt elsewhere.
    Environment env = CurrentEnvironment();
    env = WithVariable(env, "DISPLAY", Server != nullptr ? Server->DisplayName() : "");
    env = WithVariable(env, "WAYLAND_DISPLAY", "");
    env = WithVariable(env, "QT_QPA_PLATFORM", "");
    for (const auto& [name, value] : Options.Variables) {
        env = WithVariable(env, name, value);
    }
    FProcess = std::make_unique<Process>(std::vector<std::string>{Exe().string()}, env,
                                         (FFolder / "output.log").string());
}

Velframe::~Velframe() {
    FProcess.reset();
    std::error_code ignored;
    std::filesystem::remove_all(FFolder, ignored);
}

std::string Velframe::Output() const {
    std::ifstream in(FFolder / "output.log", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

XWindow Velframe::WaitForFrame(std::chrono::milliseconds Timeout) {
    if (FServer == nullptr) {
        return 0;
    }
    FFrame = 0;
    bool ended = false;
    WaitFor(
        [&] {
            if (!FProcess->Running()) {
                ended = true;
                return true;
            }
            const XWindow w = FServer->FindClient(FrameClass, FrameTitle, Pid());
            if (w != 0 && FServer->IsMapped(w) && FServer->IsShaped(w)) {
                FFrame = w;
            }
            return FFrame != 0;
        },
        Timeout);
    if (ended) {
        FFrame = 0;
    }
    return FFrame;
}

std::vector<XWindow> Velframe::ShownPopups() const {
    std::vector<XWindow> out;
    if (FServer == nullptr) {
        return out;
    }
    for (const XWindow w : FServer->TopLevels()) {
        if (FServer->IsOverrideRedirect(w) && FServer->IsMapped(w) &&
            FServer->WmClass(w).starts_with(FrameClass)) {
            out.push_back(w);
        }
    }
    return out;
}

} // namespace vel::xharness
