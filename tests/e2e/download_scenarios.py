"""Scenarios of the verified download: a signed version file pins its
installer's SHA-256 and size, and the Download button fetches it while the
window keeps answering, then starts it and ends; other bytes start nothing
and leave nothing, and Close ends everything at once."""

import hashlib
import os
import shutil
import time

from check_scenarios import check_to_result_view
from desktop import expect, wait_until
from layout import ACTION_BUTTON, CLOSE_BUTTON, RESULT_HEIGHT, centre

# The installer comes in this many pieces, this far apart: a download that
# can be watched, and closed, while it runs.
PIECES = 20
PAUSE_SECONDS = 0.25
INSTALLER_NAME = "editor-setup.exe"


def pinned_address(url, installer):
    return (url + "#sha256=" + hashlib.sha256(installer).hexdigest() +
            "&size=" + str(len(installer))).encode()


def download_folders(desk, run):
    """The download folders in the program's temporary folder."""
    folder = desk.temporary_folder(run)
    if not os.path.isdir(folder):
        return []
    return sorted(os.path.join(folder, name) for name in os.listdir(folder)
                  if name.startswith("quorvel-") and
                  os.path.isdir(os.path.join(folder, name)))


def click_download(desk, served, pause=PAUSE_SECONDS):
    """Offers the signed, pinned installer served trickling, checks, and
    clicks Download; gives the result view's frame."""
    installer = desk.installer()
    url = desk.publish_trickled(INSTALLER_NAME, served,
                                len(served) // PIECES + 1, pause)
    desk.publish_release(b"102", download=pinned_address(url, installer))
    main = desk.open_main_window()
    result, _ = check_to_result_view(desk, main, RESULT_HEIGHT,
                                     "result-pinned")
    desk.click(result, centre(ACTION_BUTTON, RESULT_HEIGHT))
    return result


def verified_download_starts_the_installer(desk):
    """The installer comes slowly, the window shows the download, then the
    verified file is started from its own folder and the program ends; the
    file stays."""
    with desk.signed():
        installer = desk.installer()
        with desk.start(["", "English"]) as run:
            before = download_folders(desk, run)
            result = click_download(desk, installer)
            time.sleep(PIECES * PAUSE_SECONDS / 2)
            expect("the program runs while it downloads", run.running())
            desk.shot(result, "downloading")
            wait_until("the verified installer to run", lambda: any(
                desk.installer_ran(folder)
                for folder in download_folders(desk, run)))
            run.expect_exit_zero()
            new = [folder for folder in download_folders(desk, run)
                   if folder not in before]
            expect(f"one download folder, holding the installer: {new}",
                   len(new) == 1 and os.path.exists(
                       os.path.join(new[0], INSTALLER_NAME)))
            with open(os.path.join(new[0], INSTALLER_NAME), "rb") as file:
                expect("the installer's bytes", file.read() == installer)
            shutil.rmtree(new[0])


def tampered_download_starts_nothing(desk):
    """One byte other than the signed ones: nothing starts, nothing of the
    download is left, and the window stays for another try."""
    with desk.signed():
        tampered = bytearray(desk.installer())
        tampered[len(tampered) // 2] ^= 1
        with desk.start(["", "English"]) as run:
            before = download_folders(desk, run)
            result = click_download(desk, bytes(tampered))
            time.sleep(PIECES * PAUSE_SECONDS + 2)
            expect("the window stays", run.running())
            desk.shot(result, "tampered")
            expect("nothing of the download left",
                   download_folders(desk, run) == before)
            desk.click(result, centre(CLOSE_BUTTON, RESULT_HEIGHT))
            run.expect_exit_zero()


def close_during_download(desk):
    """Close while the installer still comes ends the download and the
    program at once, and leaves nothing of the download."""
    with desk.signed():
        installer = desk.installer()
        with desk.start(["", "English"]) as run:
            before = download_folders(desk, run)
            result = click_download(desk, installer, pause=1.0)
            time.sleep(2)
            started = time.monotonic()
            desk.click(result, centre(CLOSE_BUTTON, RESULT_HEIGHT))
            while run.running() and time.monotonic() - started < 10:
                time.sleep(0.005)
            desk.figure(f"Close during a download: the program ended "
                        f"{(time.monotonic() - started) * 1e3:.0f} ms after "
                        f"the click")
            run.expect_exit_zero()
            # No folder left: the installer had nowhere to run from.
            expect("nothing of the download left",
                   download_folders(desk, run) == before)
