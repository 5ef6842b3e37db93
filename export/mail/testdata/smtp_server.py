# The SMTP server of the mail tests: aiosmtpd on 127.0.0.1, plain, with
# STARTTLS required, or with TLS from the first byte; optionally with a
# sign-in. Every mail is saved as <n>.eml with its envelope in <n>.json;
# every sign-in attempt is a line of auth.log.
import asyncio
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

config = json.loads(sys.argv[1])
out = config["out"]
received = [0]


def uses_tls(server):
    try:
        return server.transport.get_extra_info("ssl_object") is not None
    except Exception:
        return False


class Handler:
    async def handle_DATA(self, server, session, envelope):
        received[0] += 1
        name = os.path.join(out, str(received[0]))
        with open(name + ".eml", "wb") as mail:
            mail.write(envelope.original_content or envelope.content)
        with open(name + ".json", "w") as facts:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos, "tls": uses_tls(server),
                       "authenticated": bool(session.authenticated)}, facts)
        return "250 OK"


def authenticator(server, session, envelope, mechanism, data):
    login = data.login.decode() if isinstance(data, LoginPassword) else ""
    password = data.password.decode() if isinstance(data, LoginPassword) else ""
    ok = login == config["user"] and password == config["password"]
    with open(os.path.join(out, "auth.log"), "a") as log:
        log.write("%s %s %s\n" % (mechanism, login, "ok" if ok else "refused"))
    if ok:
        return AuthResult(success=True, auth_data=data)
    return AuthResult(success=False, handled=False, message="535 5.7.8 Authentication credentials invalid")


context = None
if config.get("cert"):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(config["cert"], config["key"])
options = {"hostname": "localhost", "auth_require_tls": False}
if config.get("user"):
    options.update(authenticator=authenticator, auth_required=True)
if config["mode"] == "starttls":
    options.update(tls_context=context, require_starttls=True)

loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
loop.run_until_complete(loop.create_server(lambda: SMTP(Handler(), loop=loop, **options), "127.0.0.1",
                                           config["port"], ssl=context if config["mode"] == "implicit" else None))
loop.run_forever()
