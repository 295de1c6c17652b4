// qorv-server: reads the command line, loads the reference data, then serves
// the browser interface and the JSON API on one thread until it is ended.
#include <cstdio>
#include <string>
#include <vector>

#include "shici_standalone.h"
#include "web_res.h"

namespace {

struct StartupSettings {
    bool openBrowser = true;
    bool lanMode = false;
    std::vector<std::string> positional;
    int port = 0;
    bool positionalGiven = false;
};

void PrintUsage() {
    std::printf("用法: qorv-server [端口(不填=随机空闲端口)] [数据目录] [--no-browser] [--lan]\n");
    std::printf("  --no-browser   启动后不自动打开浏览器\n");
    std::printf("  --lan          绑 0.0.0.0，局域网内其他设备也能访问（首次可能弹防火墙授权）\n");
    std::printf("  数据目录默认 exe 同级的 data/（含 cipai.json 等 11 个 JSON）\n");
}

// Reads the arguments into settings; false when "--version" or "--help" was
// answered and the program is to end.
bool ReadCommandLine(const std::vector<std::string>& args, StartupSettings& settings) {
    // Index 0 is the program's own name. An argument starting with '-' that matches none of these
    // options is skipped. An empty argument reads '\0' here, so it is kept as a positional.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--no-browser" || arg == "-n") {
            settings.openBrowser = false;
        } else if (arg == "--lan") {
            settings.lanMode = true;
        } else if (arg == "--version" || arg == "-v") {
            std::printf("Quorvel 单机版 %s\n", kVersion);
            return false;
        } else if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return false;
        } else if (arg[0] != '-') {
            settings.positional.push_back(arg);
        }
    }
    settings.positionalGiven = !settings.positional.empty();
    // Only the first positional is a port. LeadingInt reads "8080x" as 8080 and "abc" as 0, and 0
    // lets NetBind pick a free port. positionalGiven is still set in that case, so a failed bind
    // gets the retry in OpenListener.
    settings.port = settings.positionalGiven ? LeadingInt(settings.positional[0]) : 0;
    return true;
}

std::string ProgramFolder() {
    const std::string path = ProgramPathUtf8();
    const std::size_t slash = path.find_last_of("\\/");
    // A path without a separator gives "." (the current folder). For example, "C:\app\qorv.exe"
    // gives "C:\app".
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string ChooseDataDir(const StartupSettings& settings, const std::string& programFolder) {
    // A second positional is taken as it is, without looking for cipai.json in it.
    if (settings.positional.size() >= 2) return settings.positional[1];
    // The candidates are tried in this order, and cipai.json marks a usable folder. When none has
    // it, the first candidate is returned: the load then fails, and its message names that folder.
    const std::string candidates[] = {programFolder + "/data", "data", programFolder + "/../data"};
    for (const std::string& dir : candidates) {
        if (FileExistsUtf8(dir + "/cipai.json")) return dir;
    }
    return candidates[0];
}

void LoadEngine() {
    g_engine = new ci::Engine();
    // The warnings are printed whether or not the load succeeded. The server starts either way,
    // and the handlers answer with the engine-not-loaded reply while g_bEngineReady is false.
    g_bEngineReady = g_engine->load(g_strDataDir);
    for (const std::string& warning : g_engine->loadWarnings) std::printf("[warn] %s\n", warning.c_str());
    if (g_bEngineReady) {
        g_strEngineMsg = "数据已加载：" + g_strDataDir + "（词牌 " + std::to_string(g_engine->names.size()) +
                         " 个 / 体 " + std::to_string(g_engine->bodies.size()) + " 个）";
        std::printf("[ok] %s\n", g_strEngineMsg.c_str());
    } else {
        g_strEngineMsg = "数据加载失败：" + g_strDataDir;
        std::printf("[!!] %s\n", g_strEngineMsg.c_str());
    }
}

// Opens the listener and tells the console; kInvalidSocket after an "[err]"
// line.
NetSocket OpenListener(const StartupSettings& settings, int& portInUse) {
    if (!NetStartup()) {
        std::printf("[err] WSAStartup 失败\n");
        return kInvalidSocket;
    }
    NetSocket listener = NetOpenListener();
    if (listener == kInvalidSocket) {
        std::printf("[err] socket 失败\n");
        return kInvalidSocket;
    }
    bool bound = NetBind(listener, settings.lanMode, settings.port);
    // The fallback to port 0 happens only when a port was given. A failed bind on port 0 itself
    // goes straight to the error.
    if (!bound && settings.positionalGiven) {
        std::printf("[warn] 端口 %d 已被占用，改为随机分配一个空闲端口\n", settings.port);
        bound = NetBind(listener, settings.lanMode, 0);
    }
    if (!bound) {
        std::printf("[err] 端口绑定失败（%d）\n", settings.port);
        return kInvalidSocket;
    }
    portInUse = settings.port;
    // After a bind to port 0, the printed URL and the browser need the port actually bound, so it
    // is asked of the listener only after NetBind.
    NetBoundPort(listener, portInUse);
    NetListen(listener);
    return listener;
}

void PrintListening(const StartupSettings& settings, int port) {
    std::printf("[ok] 服务已启动：http://127.0.0.1:%d/\n", port);
    // Embedded resources come first. The dist/index.html warning appears only when nothing is
    // embedded and the file is missing.
    if (qorv::WebResAvailable()) {
        std::printf("[ok] 界面已内嵌：%u 项资源（无需 dist/ 目录）\n", qorv::WebResCount());
    } else if (!FileExistsUtf8(g_strWebRoot + "/index.html")) {
        std::printf("[!!] 界面文件没找到：%s/index.html（开发模式）\n", g_strWebRoot.c_str());
    }
    if (settings.lanMode) std::printf("[ok] 局域网模式：同网段设备可访问 http://<本机IP>:%d/\n", port);
    std::printf("[ok] 关闭本窗口即退出程序\n");
    // The lines are flushed before ServeForever blocks, so that the console shows them.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    StartupSettings settings;
    // "--version" and "--help" end the program here with status 0, before the banner is printed.
    if (!ReadCommandLine(CommandLineUtf8(argc, argv), settings)) return 0;

    std::printf("Quorvel · 单机版 %s\n", kVersion);
    std::printf("--------------------------------------------\n");

    const std::string programFolder = ProgramFolder();
    g_strDataDir = ChooseDataDir(settings, programFolder);
    // A third positional is the web root; otherwise "dist" beside the program is used.
    g_strWebRoot = settings.positional.size() >= 3 ? settings.positional[2] : programFolder + "/dist";
    LoadEngine();

    int port = 0;
    NetSocket listener = OpenListener(settings, port);
    // Only a listener failure ends the program (status 1). Failed data loading does not.
    if (listener == kInvalidSocket) return 1;
    PrintListening(settings, port);
    if (settings.openBrowser) OpenBrowser("http://127.0.0.1:" + std::to_string(port) + "/");
    // ServeForever never returns, so main needs no return statement.
    ServeForever(listener);
}
