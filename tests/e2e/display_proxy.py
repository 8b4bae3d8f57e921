#!/usr/bin/env python3
"""A display that passes every client's connection on to a real X server and,
on SIGUSR1, breaks each one for the client's writes only: its next write
fails (EPIPE, and SIGPIPE unless the client holds it blocked) while what the
server sends still arrives. This is the X server's end as a client meets it
when it writes before it reads.

Usage: display_proxy.py REAL_DISPLAY_NUMBER NUMBER_FILE
The proxy's own display number is written to NUMBER_FILE once it listens;
it prints "cut" once the connections are broken.
"""
import os
import signal
import socket
import sys
import threading


def pump(source, target):
    try:
        while data := source.recv(65536):
            target.sendall(data)
    except OSError:
        pass


def main():
    real, number_file = sys.argv[1], sys.argv[2]
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    for number in range(200, 400):
        try:
            # The abstract name Xlib tries first for display :number.
            listener.bind(f"\0/tmp/.X11-unix/X{number}")
            break
        except OSError:
            continue
    else:
        sys.exit("display_proxy: no free display number in 200-399")
    listener.listen()

    clients = []
    lock = threading.Lock()

    def cut(*_):
        with lock:
            for client in clients:
                client.shutdown(socket.SHUT_RD)
        print("cut", flush=True)

    signal.signal(signal.SIGUSR1, cut)
    partial = f"{number_file}.partial"
    with open(partial, "w") as out:
        out.write(f"{number}\n")
    os.replace(partial, number_file)

    while True:
        client, _ = listener.accept()
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(f"\0/tmp/.X11-unix/X{real}")
        with lock:
            clients.append(client)
        for source, target in ((client, server), (server, client)):
            threading.Thread(target=pump, args=(source, target), daemon=True).start()


if __name__ == "__main__":
    main()
