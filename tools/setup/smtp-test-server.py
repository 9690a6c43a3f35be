#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the tests: accepts a login with one user name and password
(AUTH PLAIN/LOGIN without TLS, as on a local test host), refuses any other, and stores each
received message as one file in a directory. It offers no STARTTLS. The user name of every login
attempt, accepted or not, is added as a line to the file "logins" in that directory (never the
password), so that a test can tell whether a client sent its login.

usage: smtp-test-server.py PORT MAILDIR USER PASSWORD
"""
import pathlib
import signal
import sys
import threading
import uuid

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Store:
    def __init__(self, directory):
        self.directory = pathlib.Path(directory)
        self.directory.mkdir(parents=True, exist_ok=True)

    async def handle_DATA(self, server, session, envelope):
        name = self.directory / (uuid.uuid4().hex + ".eml")
        header = "X-Envelope-From: %s\r\nX-Envelope-To: %s\r\n" % (
            envelope.mail_from, ", ".join(envelope.rcpt_tos))
        tmp = name.with_suffix(".tmp")
        tmp.write_bytes(header.encode() + envelope.original_content)
        tmp.rename(name)
        return "250 OK"


def main():
    port, maildir, user, password = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]

    logins = pathlib.Path(maildir) / "logins"

    def authenticator(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword):
            with logins.open("ab") as record:
                record.write(auth_data.login + b"\n")
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
              and auth_data.password.decode() == password)
        # handled=False: the server itself answers a refusal with 535.
        return AuthResult(success=ok, handled=False)

    controller = Controller(Store(maildir), hostname="127.0.0.1", port=port,
                            authenticator=authenticator, auth_require_tls=False)
    controller.start()
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
