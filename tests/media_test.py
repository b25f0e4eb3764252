#!/usr/bin/env python3
"""Music, playback and printing through rvkrun, checked on what they produce.

    media_test.py RVKRUN GROUP      GROUP: music, playback or printing

Music renders to a WAV file (RVKRUN_AUDIO_OUT) that is measured; playback plays short sound and video files made
here with sox and GStreamer into no device; printing writes PDF files that pdftotext and pdfinfo read. Nothing
needs a sound device, a printer or a display. Exits 77 (skipped) when a tool the group needs is missing.
"""
import array
import os
import shutil
import subprocess
import sys
import tempfile
import wave

RVKRUN = None
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
        print("FAIL:", message[:600])


def run(program, folder, env=None, timeout=120, gui=False):
    """Runs program text in `folder` (console mode, or offscreen windows with `gui`); returns (stdout, stderr,
    exit code)."""
    path = os.path.join(folder, "prog.rvk")
    with open(path, "w", encoding="utf-8") as f:
        f.write(program)
    full_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    full_env["HOME"] = folder
    full_env["XDG_RUNTIME_DIR"] = folder
    full_env["RVKRUN_REGISTRY"] = os.path.join(folder, "registry.reg")
    full_env.setdefault("RVKRUN_AUDIO_OUT", "none")
    full_env.update(env or {})
    mode = ["--gui", "--dialogs=console"] if gui else ["--console"]
    if gui:
        full_env["QT_QPA_PLATFORM"] = "offscreen"
    done = subprocess.run([RVKRUN, *mode, path], capture_output=True, env=full_env, cwd=folder, timeout=timeout)
    return done.stdout.decode(), done.stderr.decode(), done.returncode


def wav_levels(path, window_ms=50):
    """Duration in seconds and the peak level of each window."""
    with wave.open(path) as w:
        rate, channels = w.getframerate(), w.getnchannels()
        samples = array.array("h", w.readframes(w.getnframes()))
    frames = len(samples) // channels
    step = rate * window_ms // 1000 * channels
    peaks = [max((abs(s) for s in samples[i:i + step]), default=0) for i in range(0, len(samples), step)]
    return frames / rate, peaks


# Music ---------------------------------------------------------------------------------------------------------

def test_music(folder):
    # Eight quarter notes at 120 a minute last four seconds, and they sound.
    out = os.path.join(folder, "scale.wav")
    _, err, code = run("テンポは、120\n「ド レ ミ ファ ソ ラ シ 上 ド」を演奏\n「終わり」を表示\n", folder,
                       {"RVKRUN_AUDIO_OUT": out})
    check(code == 0 and err == "", f"scale: exit {code}, stderr {err!r}")
    seconds, peaks = wav_levels(out)
    check(abs(seconds - 4.0) <= 0.2, f"scale lasts {seconds} s, not 4")
    check(min(peaks[:-4]) > 500, "scale has silent stretches")

    # A rest is silence and the note after it sounds; the relative path means the folder rvkrun started in.
    _, err, code = run("テンポは、240\n「休み2 ド2」を演奏\n", folder, {"RVKRUN_AUDIO_OUT": "rest.wav"})
    seconds, peaks = wav_levels(os.path.join(folder, "rest.wav"))
    check(abs(seconds - 1.0) <= 0.05, f"rest piece lasts {seconds} s, not 1")
    check(max(peaks[:9]) < 50, "the rest is not silent")
    check(min(peaks[11:18]) > 500, "the note after the rest is silent")

    # Two pieces go into one file, one after the other; the instrument setting changes the sound.
    _, err, code = run("「ド2」を演奏\n音色は、41\n「ド2」を演奏\n", folder, {"RVKRUN_AUDIO_OUT": "two.wav"})
    with wave.open(os.path.join(folder, "two.wav")) as w:
        rate = w.getframerate()
        data = w.readframes(w.getnframes())
    check(abs(len(data) / 4 / rate - 2.0) <= 0.05, "two pieces do not add up to two seconds")
    half = len(data) // 2
    check(data[4 * 2000:4 * 10000] != data[half + 4 * 2000:half + 4 * 10000], "音色 did not change the sound")

    # Mistakes are reported and the rest plays; 停止 afterwards is harmless.
    _, err, code = run("「ホ ド （レ」を演奏\n停止\n「続く」を表示\n", folder, {"RVKRUN_AUDIO_OUT": "bad.wav"})
    check("正しくない音階が入力されています。" in err and "ホ" in err, f"unknown note not reported: {err!r}")
    check("）がありません。" in err, f"unclosed chord not reported: {err!r}")
    seconds, _ = wav_levels(os.path.join(folder, "bad.wav"))
    check(abs(seconds - 1.0) <= 0.05, f"bad piece lasts {seconds} s")

    # A long melody of notes without length plays through without keeping its events.
    out, err, code = run("譜は、繰り返せ（100000回「ド3 」を）\n譜を演奏\n「済」を表示\n", folder,
                         {"RVKRUN_AUDIO_OUT": "long.wav"})
    check(out == "済\n" and code == 0, f"long melody: {out!r} {err!r}")

    # Without a sound font the synthesizer cannot start: error 499, and the program goes on.
    out, err, code = run("「ド」を演奏\n「次」を表示\n", folder, {"RVKRUN_SOUNDFONT": "/nonexistent.sf2"})
    check("エラー番号499" in err and "/nonexistent.sf2" in err and out == "次\n", f"no sound font: {err!r}")

    # Without a device the piece plays to nothing at its own pace.
    out, err, code = run("「ド16 レ16」を演奏\n「終」を表示\n", folder, {"RVKRUN_AUDIO_OUT": "none"})
    check(out == "終\n", f"device-less piece: {out!r} {err!r}")


# Playback -------------------------------------------------------------------------------------------------------

def midi_file(path, title, seconds):
    """A one-track MIDI file: a title, then middle C held for `seconds` at 120 quarter notes a minute."""
    ticks = int(seconds * 2 * 480)
    def vlq(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, 0x80 | (n & 0x7F))
            n >>= 7
        return bytes(out)
    name = title.encode("cp932")
    track = (b"\0\xff\x03" + vlq(len(name)) + name + b"\0\xc0\x00\0\x90\x3c\x60" + vlq(ticks) +
             b"\x80\x3c\x00\0\xff\x2f\x00")
    with open(path, "wb") as f:
        f.write(b"MThd" + (6).to_bytes(4, "big") + (0).to_bytes(2, "big") + (1).to_bytes(2, "big") +
                (480).to_bytes(2, "big") + b"MTrk" + len(track).to_bytes(4, "big") + track)


def make_media(folder):
    def gst(*pipeline):
        subprocess.run(["gst-launch-1.0", "-q", *pipeline], check=True, capture_output=True, timeout=60)
    subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", os.path.join(folder, "tone.wav"), "synth", "0.3",
                    "sine", "440"], check=True)
    subprocess.run(["sox", "-n", "-r", "22050", "-c", "1", os.path.join(folder, "short.flac"), "synth", "0.4",
                    "sine", "330"], check=True)
    gst("audiotestsrc", "num-buffers=44", "samplesperbuffer=1024", "!", "audio/x-raw,rate=44100,channels=2", "!",
        "taginject", 'tags=title=Song,artist=Someone,album=Tests', "!", "lamemp3enc", "!", "id3v2mux", "!",
        "filesink", "location=" + os.path.join(folder, "song.mp3"))
    gst("videotestsrc", "num-buffers=15", "!", "video/x-raw,width=160,height=120,framerate=30/1", "!",
        "theoraenc", "!", "oggmux", "!", "filesink", "location=" + os.path.join(folder, "clip.ogv"))
    midi_file(os.path.join(folder, "tune.mid"), "小さな曲", 2.0)
    for name in ("bad.mp3", "bad.ogg"):
        with open(os.path.join(folder, name), "w") as f:
            f.write("this is not a sound\n")


def test_playback(folder):
    make_media(folder)
    expect = [
        # An MP3 file: its state, tags and stream; pausing twice continues it; a stop leaves no medium. A file
        # without a frame table tells its length from its bit rate, which its first frames give: it is paused once
        # it has played a little.
        ("「song.mp3」を再生\nＩに1から2000まで繰り返す\n  もし　ＭＰ３の位置＞0 なら、抜ける\n  0.01を待て\n"
         "繰り返し終わり\n一時停止\nメディアの状態を表示\nＭＰ３のタイトルを表示\nＭＰ３のアーティストを表示\n"
         "ＭＰ３のアルバムを表示\nＭＰ３の長さを表示\nＭＰ３の時間を表示\nＭＰ３のサンプルレートを表示\n"
         "ＭＰ３のスピーカを表示\n一時停止\nメディアの状態を表示\n停止\n「[」＆メディアの状態＆「]」を表示\n",
         "一時停止中\nSong\nSomeone\nTests\n1\n00:01\n44100\nステレオ\n再生中\n[]\n", ""),
        # A MIDI file: its title from the file, a place in tenths of a second.
        ("「tune.mid」を再生\nＭＩＤＩのタイトルを表示\nメディアの状態を表示\n一時停止\nメディアの状態を表示\n"
         "ＭＩＤＩの長さを表示\nＭＩＤＩの位置は、5\n一時停止\nＰは、ＭＩＤＩの位置\n切り捨て（Ｐ）を表示\n",
         "小さな曲\n再生中\n一時停止中\n20\n5\n", ""),
        # A video with no window to show in; its picture size through a command string.
        ("「clip.ogv」を再生\nビデオの状態を表示\nビデオの長さを表示\n「where rvkmedia source」をMCIに命令\n"
         "それを表示\nビデオの時間を表示\n",
         "再生中\n0.5\n0 0 160 120\n00:01\n", ""),
        # Played to its end a medium stops; repeated it starts again before the next statement.
        ("「short.flac」を再生\nＩに1から2000まで繰り返す\n  もし　メディアの状態＝「停止中」 なら、抜ける\n  0.01を待て\n"
         "繰り返し終わり\nメディアの状態を表示\nビデオの位置を表示\n"
         "「short.flac」をリピート再生\n前は、0\n巻き戻しは、「なし」\nＩに1から2000まで繰り返す\n"
         "  Ｑは、ビデオの位置\n  もし　Ｑ＜前 なら、巻き戻しは、「あり」\n  もし　Ｑ＜前 なら、抜ける\n  前は、Ｑ\n  0.01を待て\n"
         "繰り返し終わり\n巻き戻しを表示\nメディアの状態を表示\n",
         "停止中\n0.4\nあり\n再生中\n", ""),
        # A wave file is a short sound beside the medium: no state; repeated, it plays to its end first.
        ("「tone.wav」を再生\n「[」＆メディアの状態＆「]」を表示\n「tone.wav」をリピート再生\n「済」を表示\n",
         "[]\n済\n", ""),
    ]
    for program, out, err in expect:
        got_out, got_err, code = run(program, folder)
        check((got_out, got_err) == (out, err), f"playback {program.splitlines()[0]}: {got_out!r} {got_err!r}")

    # A video named to show in a picture box (offscreen there is no window system to show it, so it plays
    # unseen).
    got_out, got_err, code = run("ピクチャー1を作る\n「clip.ogv」をピクチャー1で再生\nビデオの状態を表示\n"
                                 "「where rvkmedia source」をMCIに命令\nそれを表示\n", folder, gui=True)
    check((got_out, got_err) == ("再生中\n0 0 160 120\n", ""), f"video in a picture box: {got_out!r} {got_err!r}")

    # Bad input: each reports its message and the program goes on.
    errors = [
        ("「nothing.mp3」を再生\n", "エラー番号201"),
        ("「bad.mp3」を再生\n", "エラー番号402"),
        ("「bad.ogg」を再生\n", "エラー番号499"),
        ("ＣＤを再生\n", "エラー番号499"),
        ("「dance rvkmedia」をMCIに命令\n", "エラー番号499"),
        ("ビデオの長さを表示\n", "エラー番号499"),
        ("ＭＰ３の音色を表示\n", "エラー番号102"),
    ]
    for program, message in errors:
        got_out, got_err, code = run(program + "「続く」を表示\n", folder)
        check(message in got_err and got_out.endswith("続く\n"), f"{program.strip()}: {got_out!r} {got_err!r}")
    got_out, got_err, _ = run("「[」＆メディアの長さ＆「]」を表示\n", folder)
    check(got_out == "[]\n" and got_err == "", f"nothing playing: {got_out!r} {got_err!r}")


# Printing -------------------------------------------------------------------------------------------------------

def pdf_pages(path):
    info = subprocess.run(["pdfinfo", path], capture_output=True, text=True).stdout
    fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
    return int(fields.get("Pages", "0")), fields.get("Page size", "").strip()


def pdf_text(path, page=None):
    pages = ["-f", str(page), "-l", str(page)] if page else []
    return subprocess.run(["pdftotext", "-layout", *pages, path, "-"], capture_output=True, text=True).stdout


def test_printing(folder):
    pdf = os.path.join(folder, "out.pdf")
    env = {"RVKRUN_PRINTER": "pdf:" + pdf}
    # Two texts each on a page of its own, then the empty text sends the document: one PDF of two pages.
    out, err, code = run("「一枚目の文」を次ページに印刷\n「二枚目の文」を次ページに印刷\nプリンタの現在ページを表示\n"
                         "「」を印刷\n", folder, env)
    check(out == "2\n" and err == "", f"next page: {out!r} {err!r}")
    check(pdf_pages(pdf)[0] == 2, f"next page: {pdf_pages(pdf)} pages")
    check("一枚目の文" in pdf_text(pdf, 1) and "二枚目の文" in pdf_text(pdf, 2), "next page: texts not found")

    # A long text runs on to further pages; the printer's settings shape the paper.
    os.remove(pdf)
    out, err, code = run("プリンタの用紙サイズは、「A5」\nプリンタの用紙サイズを表示\nプリンタの用紙方向を表示\n"
                         "プリンタのプリンタ名を表示\n行は、「」\nＩに1から80まで繰り返す\n  行は、行＆「行」＆Ｉ＆改行\n"
                         "繰り返し終わり\n行を印刷\nプリンタの余白を表示\n", folder, env)
    pages, size = pdf_pages(pdf)
    check(out == "A5\n縦\nPDF\n10,10,10,10\n", f"settings: {out!r} {err!r}")
    check(pages >= 2 and "(A5)" in size and "行1" in pdf_text(pdf, 1) and "行80" in pdf_text(pdf, pages),
          f"long text: {pages} pages of {size}")

    # Printer numbers: 0 and one past the list are refused.
    out, err, code = run("プリンタの番号は、0\nプリンタ9の部数を表示\n「[」＆プリンタの一覧＆「]」を表示\n", folder, env)
    check(err.count("エラー番号303") == 2 and "PDF]" in out, f"printer numbers: {out!r} {err!r}")

    # A text object prints its lines in its own font; a window prints its image; a button cannot be printed.
    os.remove(pdf)
    out, err, code = run("テキスト1を作る\nテキスト1の内容は、「窓の中の文」\nテキスト1を印刷\nボタン1を作る\n"
                         "ボタン1を印刷\n「済」を表示\n", folder, env, gui=True)
    check("窓の中の文" in pdf_text(pdf) and "エラー番号302" in err and out == "済\n", f"text object: {out!r} {err!r}")
    os.remove(pdf)
    out, err, code = run("ボタン1を作る\nウィンドウ０を印刷\n", folder, env, gui=True)
    images = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True).stdout
    check(pdf_pages(pdf)[0] == 1 and len(images.splitlines()) >= 3, f"window: {images!r} {err!r}")


GROUPS = {"music": (test_music, []), "playback": (test_playback, ["sox", "gst-launch-1.0"]),
          "printing": (test_printing, ["pdftotext", "pdfinfo", "pdfimages"])}


def main():
    global RVKRUN
    RVKRUN = os.path.abspath(sys.argv[1])
    test, tools = GROUPS[sys.argv[2]]
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print("skipped: missing", ", ".join(missing))
        return 77
    with tempfile.TemporaryDirectory() as folder:
        test(os.path.realpath(folder))
    print(f"{0 if FAILURES else 1} passed, {1 if FAILURES else 0} failed")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
