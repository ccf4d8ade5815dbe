"""Ending qelvora as a user does, through HotListWindow's close box and its question, and
checking that it ended promptly and cleanly, whatever fetch or search it was still waiting
for."""

import sys
import time


def close_and_confirm(app):
    """Closes HotListWindow of app (an e2e_session.Qelvora) and confirms "是否关闭此程序？" with
    Enter; returns the time the answer was given."""
    app.request_close()
    box = app.find_window("^温馨提示$")
    app.xdotool("windowfocus", "--sync", box)
    app.xdotool("key", "Return")
    return time.monotonic()


def assert_ended_promptly(test, app, answered):
    """Checks, in test, that app ended within 5 s of the answer given at answered, with status
    0 and without reporting a worker that did not stop."""
    status = app.wait_ended(20)
    ended = time.monotonic() - answered
    test.assertIsNotNone(status, "qelvora did not end")
    print("qelvora ended %.2f s after the close was confirmed" % ended, file=sys.stderr)
    test.assertLess(ended, 5.0)
    test.assertEqual(status, 0, app.stderr())
    test.assertNotIn("did not stop", app.stderr())
