/* An ALSA sequencer with no other client, for hosts that refuse to start without one on a machine
 * whose kernel has no sound support (a container or a minimal VM: no /dev/snd/seq, no module to
 * load). Preloaded into the host, it takes the place of every libasound call that needs the
 * sequencer device: ports and queues are granted, events written go nowhere, none ever arrive.
 * Audio does not pass through it, so what the host does with a plug-in is unchanged.
 * Build: cc -shared -fPIC -o sequencer-stand-in.so sequencer-stand-in.c */
#include <alsa/asoundlib.h>
#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

enum
{
    ourClient = 128
};

/* The handle is never looked into by the host, only passed back; any unique address will do. */
static char standInHandle;
static int neverReadyPipe[2] = {-1, -1};
static int nextPort;
static int nextQueue;

int snd_seq_open(snd_seq_t** handle, const char* name, int streams, int mode)
{
    (void)name, (void)streams, (void)mode;
    if (neverReadyPipe[0] < 0 && pipe(neverReadyPipe) != 0)
        return -errno;
    *handle = (snd_seq_t*)&standInHandle;
    return 0;
}

int snd_seq_close(snd_seq_t* handle)
{
    (void)handle;
    return 0;
}
int snd_seq_client_id(snd_seq_t* handle)
{
    (void)handle;
    return ourClient;
}
int snd_seq_set_client_name(snd_seq_t* seq, const char* name)
{
    (void)seq, (void)name;
    return 0;
}

int snd_seq_create_simple_port(snd_seq_t* seq, const char* name, unsigned int caps,
                               unsigned int type)
{
    (void)seq, (void)name, (void)caps, (void)type;
    return nextPort++;
}

int snd_seq_delete_simple_port(snd_seq_t* seq, int port)
{
    (void)seq, (void)port;
    return 0;
}
int snd_seq_alloc_queue(snd_seq_t* handle)
{
    (void)handle;
    return nextQueue++;
}
int snd_seq_free_queue(snd_seq_t* handle, int q)
{
    (void)handle, (void)q;
    return 0;
}

int snd_seq_control_queue(snd_seq_t* seq, int q, int type, int value, snd_seq_event_t* ev)
{
    (void)seq, (void)q, (void)type, (void)value, (void)ev;
    return 0;
}

int snd_seq_get_queue_status(snd_seq_t* handle, int q, snd_seq_queue_status_t* status)
{
    (void)handle, (void)q;
    memset(status, 0, snd_seq_queue_status_sizeof());
    return 0;
}

int snd_seq_get_queue_tempo(snd_seq_t* handle, int q, snd_seq_queue_tempo_t* tempo)
{
    (void)handle, (void)q, (void)tempo;
    return 0;
}

int snd_seq_set_queue_tempo(snd_seq_t* handle, int q, snd_seq_queue_tempo_t* tempo)
{
    (void)handle, (void)q, (void)tempo;
    return 0;
}

int snd_seq_set_queue_timer(snd_seq_t* handle, int q, snd_seq_queue_timer_t* timer)
{
    (void)handle, (void)q, (void)timer;
    return 0;
}

int snd_seq_event_output(snd_seq_t* handle, snd_seq_event_t* ev)
{
    (void)handle, (void)ev;
    return 0;
}
int snd_seq_event_output_direct(snd_seq_t* handle, snd_seq_event_t* ev)
{
    (void)handle, (void)ev;
    return 0;
}
int snd_seq_drain_output(snd_seq_t* handle)
{
    (void)handle;
    return 0;
}
int snd_seq_drop_output(snd_seq_t* handle)
{
    (void)handle;
    return 0;
}
int snd_seq_drop_input(snd_seq_t* handle)
{
    (void)handle;
    return 0;
}
int snd_seq_remove_events(snd_seq_t* handle, snd_seq_remove_events_t* info)
{
    (void)handle, (void)info;
    return 0;
}
int snd_seq_event_input(snd_seq_t* handle, snd_seq_event_t** ev)
{
    (void)handle, (void)ev;
    return -EAGAIN;
}
int snd_seq_event_input_pending(snd_seq_t* seq, int fetch_sequencer)
{
    (void)seq, (void)fetch_sequencer;
    return 0;
}

int snd_seq_poll_descriptors_count(snd_seq_t* handle, short events)
{
    (void)handle, (void)events;
    return 1;
}

int snd_seq_poll_descriptors(snd_seq_t* handle, struct pollfd* pfds, unsigned int space,
                             short events)
{
    (void)handle;
    if (space < 1)
        return 0;
    pfds[0].fd = neverReadyPipe[0];
    pfds[0].events = events;
    pfds[0].revents = 0;
    return 1;
}

/* No other client and no subscription exist. */
int snd_seq_query_next_client(snd_seq_t* handle, snd_seq_client_info_t* info)
{
    (void)handle, (void)info;
    return -ENOENT;
}
int snd_seq_query_next_port(snd_seq_t* handle, snd_seq_port_info_t* info)
{
    (void)handle, (void)info;
    return -ENOENT;
}
int snd_seq_query_port_subscribers(snd_seq_t* seq, snd_seq_query_subscribe_t* subs)
{
    (void)seq, (void)subs;
    return -ENOENT;
}
int snd_seq_get_any_client_info(snd_seq_t* handle, int client, snd_seq_client_info_t* info)
{
    (void)handle, (void)client, (void)info;
    return -ENOENT;
}
int snd_seq_get_any_port_info(snd_seq_t* handle, int client, int port, snd_seq_port_info_t* info)
{
    (void)handle, (void)client, (void)port, (void)info;
    return -ENOENT;
}
int snd_seq_get_port_info(snd_seq_t* handle, int port, snd_seq_port_info_t* info)
{
    (void)handle, (void)port, (void)info;
    return 0;
}
int snd_seq_set_port_info(snd_seq_t* handle, int port, snd_seq_port_info_t* info)
{
    (void)handle, (void)port, (void)info;
    return 0;
}
int snd_seq_subscribe_port(snd_seq_t* handle, snd_seq_port_subscribe_t* sub)
{
    (void)handle, (void)sub;
    return 0;
}
int snd_seq_unsubscribe_port(snd_seq_t* handle, snd_seq_port_subscribe_t* sub)
{
    (void)handle, (void)sub;
    return 0;
}
