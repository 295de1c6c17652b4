/* The yardstick for the program's HTTP loop: the least a single-threaded
 * server can do per connection. It accepts, reads until the blank line that
 * ends the header, writes one fixed reply of the size of the ping reply and
 * closes. Listens on 127.0.0.1 at the port given (0 or none: a free one) and
 * prints the port it got.
 *
 * Usage: http_ref_server [port] */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static const char kReply[] =
    "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: 160\r\n"
    "Cache-Control: no-cache\r\nConnection: close\r\n\r\n"
    "{\"code\":0,\"message\":\"success\",\"data\":{\"service\":\"reference\",\"version\":\"0\","
    "\"module\":\"ci\",\"engine\":\"none\",\"bodies\":0,\"names\":0,\"loaded\":false,\"msg\":\"xxxxxxxxxx\"}}";

static void serve(int client) {
    char buffer[8192];
    size_t held = 0;
    for (;;) {
        ssize_t n = recv(client, buffer + held, sizeof buffer - 1 - held, 0);
        if (n <= 0) return;
        held += (size_t)n;
        buffer[held] = '\0';
        if (strstr(buffer, "\r\n\r\n")) break;
        if (held == sizeof buffer - 1) return;
    }
    send(client, kReply, sizeof kReply - 1, MSG_NOSIGNAL);
}

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in addr;
    memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons((unsigned short)(argc > 1 ? atoi(argv[1]) : 0));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener < 0 || bind(listener, (struct sockaddr*)&addr, sizeof addr) != 0 ||
        getsockname(listener, (struct sockaddr*)&addr, &len) != 0 || listen(listener, 64) != 0) {
        perror("http_ref_server");
        return 1;
    }
    printf("port %d\n", ntohs(addr.sin_port));
    fflush(stdout);
    for (;;) {
        int client = accept(listener, NULL, NULL);
        if (client < 0) continue;
        serve(client);
        close(client);
    }
}
