# Prints what Python's email package reads from a saved mail as JSON: the
# decoded headers, the body's type, charset and text, and each attachment's
# file name and SHA-256.
import email
import email.policy
import hashlib
import json
import sys

with open(sys.argv[1], "rb") as source:
    message = email.message_from_binary_file(source, policy=email.policy.default)
result = {"subject": str(message["Subject"] or ""), "from": str(message["From"] or ""),
          "to": str(message["To"] or ""), "attachments": []}
for part in message.walk():
    if part.is_multipart():
        continue
    if part.get_filename():
        data = part.get_payload(decode=True)
        result["attachments"].append({"name": part.get_filename(), "sha256": hashlib.sha256(data).hexdigest()})
    elif "body_type" not in result:
        result["body_type"] = part.get_content_type()
        result["charset"] = part.get_content_charset()
        result["body"] = part.get_content()
print(json.dumps(result))
