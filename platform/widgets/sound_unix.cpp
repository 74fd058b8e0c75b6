#include "platform/widgets/sound.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include <dlfcn.h>

// Event sounds go through libcanberra when it is installed, found at run time
// so the program starts without it. Its calls may wait on a sound server, so
// they run on a thread of their own; the window thread only queues a name.
// Without the library the window system's bell stands in. On a machine with
// nothing to play on, the library's sound back ends complain on standard
// error at every sound, so then no sound is tried at all.

namespace platform {

namespace {

struct ca_context;
using CaContextCreate = int (*)(ca_context **);
using CaContextPlay = int (*)(ca_context *, std::uint32_t, ...);

bool machineCanPlay()
{
    static const bool can = soundOutputPresent(QStringLiteral("/dev/snd"), qEnvironmentVariable("XDG_RUNTIME_DIR"),
                                               !qEnvironmentVariableIsEmpty("PULSE_SERVER"));
    return can;
}

class Canberra
{
public:
    // Null when the library is not there.
    static Canberra *instance()
    {
        // Never freed: the player thread may still be waiting when the process ends.
        static Canberra *player = [] {
            void *lib = ::dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!lib)
                return static_cast<Canberra *>(nullptr);
            auto create = reinterpret_cast<CaContextCreate>(::dlsym(lib, "ca_context_create"));
            auto play = reinterpret_cast<CaContextPlay>(::dlsym(lib, "ca_context_play"));
            if (!create || !play) {
                ::dlclose(lib);
                return static_cast<Canberra *>(nullptr);
            }
            return new Canberra(create, play);
        }();
        return player;
    }

    void play(const char *eventId)
    {
        {
            std::lock_guard lock(m_mutex);
            // A stuck sound server must not let the queue grow without end.
            if (m_queue.size() >= 4)
                return;
            m_queue.push_back(eventId);
        }
        m_wake.notify_one();
    }

private:
    Canberra(CaContextCreate create, CaContextPlay play)
        : m_create(create)
        , m_play(play)
    {
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        ca_context *context = nullptr;
        if (m_create(&context) != 0)
            context = nullptr;
        for (;;) {
            const char *eventId = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return !m_queue.empty(); });
                eventId = m_queue.front();
                m_queue.pop_front();
            }
            if (context)
                m_play(context, 0, "event.id", eventId, "event.description", "Dialog", static_cast<char *>(nullptr));
        }
    }

    CaContextCreate m_create;
    CaContextPlay m_play;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<const char *> m_queue;
};

const char *eventName(SystemSound sound)
{
    switch (sound) {
    case SystemSound::Warning:
        return "dialog-warning";
    case SystemSound::Error:
        return "dialog-error";
    case SystemSound::Information:
        return "dialog-information";
    case SystemSound::Question:
        return "dialog-question";
    }
    return "dialog-information";
}

} // namespace

bool soundOutputPresent(const QString &deviceFolder, const QString &runtimeFolder, bool soundServerNamed)
{
    if (soundServerNamed)
        return true;
    if (!runtimeFolder.isEmpty()) {
        const QDir runtime(runtimeFolder);
        for (const char *socket : {"pulse/native", "pipewire-0"})
            if (QFileInfo(runtime.filePath(QLatin1String(socket))).exists())
                return true;
    }
    // Playback devices are named pcmC<card>D<device>p.
    return !QDir(deviceFolder).entryList({QStringLiteral("pcmC*D*p")}, QDir::System | QDir::Files).isEmpty();
}

void playSystemSound(SystemSound sound)
{
    if (!machineCanPlay())
        return;
    if (Canberra *player = Canberra::instance())
        player->play(eventName(sound));
    else
        QApplication::beep();
}

} // namespace platform
