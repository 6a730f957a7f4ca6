"""Instances page across two running copies: the first copy shows the customize dialog on
the instances page; a second copy is started beside it and minimises itself. Its row
appears in the first copy's list; Activate brings it back restored; Close ends it, and
its row leaves the list."""

import json
import os
import subprocess

import classic_look_checks

SCENE = "instances"


def shown(rect):
    left, top, right, bottom = rect
    return right > left and bottom > top


def run(demo):
    demo.start(SCENE)
    demo.settle(1.0)
    if not shown(demo.mark("manager")):
        demo.shot("opened")
        demo.fail("the customize dialog did not open on the instances page")
        demo.stop()
        return

    other_marks = os.path.join(demo.outputs, SCENE + "-second.marks")
    if os.path.exists(other_marks):
        os.remove(other_marks)
    other_log = open(os.path.join(demo.outputs, SCENE + "-second.log"), "w")
    other = subprocess.Popen([demo.program, "--scene", SCENE, "--marks", other_marks], env=demo.env,
                             stdout=other_log, stderr=subprocess.STDOUT)

    def other_mark(name):
        try:
            with open(other_marks) as f:
                return json.load(f).get(name, [0, 0, 0, 0])
        except (OSError, ValueError):
            return [0, 0, 0, 0]

    def other_minimised():
        return os.path.exists(other_marks) and not shown(other_mark("restored")) and other_mark("frame.client") != [0, 0, 0, 0]

    if not demo.wait(other_minimised, 30):
        demo.fail("the second copy did not start minimised")
    # The page looks at the running copies once a second.
    if not demo.wait(lambda: shown(demo.mark("row.1")), 10):
        demo.fail("the second copy's row did not appear in the first copy's list")
        other.kill()
        other.wait()
        other_log.close()
        demo.stop()
        return
    demo.settle(0.4)
    demo.shot("two-copies")

    demo.click("row.1")
    if not demo.wait(lambda: shown(demo.mark("activate")), 5):
        demo.fail("selecting the other copy's row did not enable Activate")
    demo.shot("other-selected")
    demo.click("activate")
    if not demo.wait(lambda: shown(other_mark("restored")), 10):
        demo.fail("Activate did not bring the second copy back restored")
    demo.settle(0.6)
    shot = demo.shot("other-activated")
    classic_look_checks.expect_band_after(demo, shot, "row.1", 80, "the unfocused selection of the other copy's row")

    demo.click("close")
    if not demo.wait(lambda: other.poll() is not None, 20):
        demo.fail("Close did not end the second copy")
        other.kill()
        other.wait()
    elif other.returncode != 0:
        demo.fail("the second copy ended with %d (see %s-second.log)" % (other.returncode, SCENE))
    other_log.close()
    if not demo.wait(lambda: not shown(demo.mark("row.1")), 10):
        demo.fail("the closed copy's row stayed in the list")
    demo.settle(0.4)
    demo.shot("other-closed")
    demo.stop()
