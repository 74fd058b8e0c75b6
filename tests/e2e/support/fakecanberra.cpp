// Stands in for the event-sound library on a machine without sound: every
// sound it is asked for fails the way the sound back end of such a machine
// does, with its complaint on standard error.
#include <cstdio>

extern "C" {

struct ca_context;

__attribute__((visibility("default"))) int ca_context_create(ca_context **context)
{
    static int dummy;
    *context = reinterpret_cast<ca_context *>(&dummy);
    return 0;
}

__attribute__((visibility("default"))) int ca_context_play(ca_context *, unsigned, ...)
{
    std::fputs("ALSA lib pcm.c:2721:(snd_pcm_open_noupdate) Unknown PCM default\n", stderr);
    return -1;
}
}
