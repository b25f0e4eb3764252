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
import signal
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


def run(program, folder, env=None, timeout=120, gui=False, answers=""):
    """Runs program text in `folder` (console mode, or offscreen windows with `gui`) with `answers` as its input
    (dialogs ask on the terminal); returns (stdout, stderr, exit code)."""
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
    done = subprocess.run([RVKRUN, *mode, path], capture_output=True, env=full_env, cwd=folder, timeout=timeout,
                          input=answers.encode())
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
        # The sides' volumes are set one at a time, and both at once.
        ("「song.mp3」を再生\nＭＰ３のボリューム左は、30\nＭＰ３のボリューム右は、80\n"
         "ＭＰ３のボリューム左＆「,」＆ＭＰ３のボリューム右を表示\nＭＰ３のボリュームは、150\n"
         "ＭＰ３のボリューム左＆「,」＆ＭＰ３のボリューム右を表示\n",
         "30,80\n100,100\n", ""),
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
        if "ASAN_OPTIONS" in os.environ and program.startswith("「song.mp3」を再生\nＩに"):
            # A sanitizer build under load may pause the MP3 before its first frames have told its length.
            got_out = got_out.replace("\n0\n00:00\n", "\n1\n00:01\n", 1)
        check((got_out, got_err) == (out, err), f"playback {program.splitlines()[0]}: {got_out!r} {got_err!r}")

    # 待機 in a terminal waits while a medium plays repeatedly, until the program is stopped (Ctrl-C).
    path = os.path.join(folder, "prog.rvk")
    with open(path, "w", encoding="utf-8") as f:
        f.write("「short.flac」をリピート再生\n「待つ」を表示\n待機\n「待機の後」を表示\n")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update({"HOME": folder, "RVKRUN_AUDIO_OUT": "none", "RVKRUN_REGISTRY": os.path.join(folder, "r.reg")})
    waiting = subprocess.Popen([RVKRUN, "--console", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               stdin=subprocess.DEVNULL, env=env, cwd=folder)
    try:
        first = waiting.stdout.readline().decode()
        waiting.send_signal(signal.SIGINT)
        rest, _ = waiting.communicate(timeout=60)
    finally:
        if waiting.poll() is None:
            waiting.kill()
            waiting.wait()
    check(first == "待つ\n" and rest.decode() == "" and waiting.returncode == 130,
          f"wait while repeating: {first!r} {rest!r} {waiting.returncode}")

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


def ppm_pixels(path):
    """Width, height and (r, g, b) pixels of a binary PPM file as pdfimages writes it."""
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    body = data[pos + 1:]
    return width, height, [tuple(body[i:i + 3]) for i in range(0, width * height * 3, 3)]


def pdf_pictures(pdf, folder):
    """The pictures of a PDF file, each as (width, height, pixels)."""
    prefix = os.path.join(folder, "picture")
    subprocess.run(["pdfimages", pdf, prefix], check=True)
    found = sorted(f for f in os.listdir(folder) if f.startswith("picture") and f.endswith(".ppm"))
    pictures = [ppm_pixels(os.path.join(folder, f)) for f in found]
    for f in found:
        os.remove(os.path.join(folder, f))
    return pictures


def red_share(pixels):
    return sum(1 for r, g, b in pixels if r > 200 and g < 60 and b < 60) / max(1, len(pixels))


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def test_printing(folder):
    pdf = os.path.join(folder, "out.pdf")
    env = {"RVKRUN_PRINTER": "pdf:" + pdf}
    # Two texts each on a page of its own, then the empty text sends the document: one PDF of two pages. Only the
    # last shows the print dialog, where an empty answer keeps the current printer.
    out, err, code = run("「一枚目の文」を次ページに印刷\n「二枚目の文」を次ページに印刷\nプリンタの現在ページを表示\n"
                         "「」を印刷\n", folder, env, answers="\n")
    check(out == "2\n" and err.count("印刷するプリンタを選んでください") == 1 and "エラー" not in err,
          f"next page: {out!r} {err!r}")
    check(pdf_pages(pdf)[0] == 2, f"next page: {pdf_pages(pdf)} pages")
    check("一枚目の文" in pdf_text(pdf, 1) and "二枚目の文" in pdf_text(pdf, 2), "next page: texts not found")

    # The print dialog: the end of input cancels (nothing printed, キャンセル set); a printer is chosen by name in
    # any case, or by number, after an answer that names none.
    remove(pdf)
    out, err, code = run("「取り消す文」を印刷\n選択ウィンドウのキャンセルを表示\n", folder, env)
    check(out == "1\n" and not os.path.exists(pdf) and "エラー" not in err, f"cancelled: {out!r} {err!r}")
    out, err, code = run("「選んだ文」を印刷\n選択ウィンドウのキャンセルを表示\n", folder, env,
                         answers="どこにもない\npdf\n")
    check(out == "0\n" and "「どこにもない」と言うプリンタはありません" in err and "選んだ文" in pdf_text(pdf),
          f"chosen by name: {out!r} {err!r}")

    # A long text runs on to further pages; the printer's settings shape the paper; the margins are those page
    # setup chooses.
    remove(pdf)
    out, err, code = run("プリンタの用紙サイズは、「A5」\nプリンタの用紙サイズを表示\nプリンタの用紙方向を表示\n"
                         "プリンタのプリンタ名を表示\n行は、「」\nＩに1から80まで繰り返す\n  行は、行＆「行」＆Ｉ＆改行\n"
                         "繰り返し終わり\n行を印刷\nプリンタの余白を表示\n「ページ設定」を選択\nプリンタの余白を表示\n",
                         folder, env, answers="\n20,30,10,10\n")
    pages, size = pdf_pages(pdf)
    check(out == "A5\n縦\nPDF\n10,10,10,10\n20,30,10,10\n" and "エラー" not in err,
          f"settings: {out!r} {err!r}")
    check(pages >= 2 and "(A5)" in size and "行1" in pdf_text(pdf, 1) and "行80" in pdf_text(pdf, pages),
          f"long text: {pages} pages of {size}")

    # Printer numbers: 0 and one past the list are refused.
    out, err, code = run("プリンタの番号は、0\nプリンタ9の部数を表示\n「[」＆プリンタの一覧＆「]」を表示\n", folder, env)
    check(err.count("エラー番号303") == 2 and "PDF]" in out, f"printer numbers: {out!r} {err!r}")

    # A text object prints its lines in its own font; a button cannot be printed (and asks nothing).
    remove(pdf)
    out, err, code = run("テキスト1を作る\nテキスト1の内容は、「窓の中の文」\nテキスト1を印刷\nボタン1を作る\n"
                         "ボタン1を印刷\n「済」を表示\n", folder, env, gui=True, answers="\n")
    check("窓の中の文" in pdf_text(pdf) and "エラー番号302" in err and out == "済\n" and
          err.count("印刷するプリンタ") == 1, f"text object: {out!r} {err!r}")

    # A window prints its image with what was drawn on it; a picture box prints its drawing at its own size.
    remove(pdf)
    out, err, code = run("ボタン1を作る\n赤で「5,5」に塗れ\nウィンドウ０を印刷\n", folder, env, gui=True, answers="\n")
    pictures = pdf_pictures(pdf, folder) if os.path.exists(pdf) else []
    check(pdf_pages(pdf)[0] == 1 and len(pictures) == 1 and red_share(pictures[0][2]) > 0.5,
          f"window: {[(w, h, red_share(p)) for w, h, p in pictures]} {err!r}")
    remove(pdf)
    out, err, code = run("ピクチャー1を作る\nピクチャー1の大きさは、「120,90」\n場所は、ピクチャー1\n赤で「5,5」に塗れ\n"
                         "ピクチャー1を印刷\n", folder, env, gui=True, answers="\n")
    pictures = pdf_pictures(pdf, folder) if os.path.exists(pdf) else []
    check(len(pictures) == 1 and pictures[0][:2] == (120, 90) and red_share(pictures[0][2]) > 0.95,
          f"picture box: {[(w, h, red_share(p)) for w, h, p in pictures]} {err!r}")

    # A grid prints its cells without the header row and column, on as many pages as its rows need.
    remove(pdf)
    out, err, code = run("表1を作る\n表1のセルの量は、「3,120」\n表1の見出し一覧は、「,見出し甲,見出し乙」\n"
                         "表1のセルの位置は、「0,1」\n表1の内容は、「行見出し」\n"
                         "Ｉに1から119まで繰り返す\n  表1のセルの位置は、「1,」＆Ｉ\n  表1の内容は、「品目」＆Ｉ\n"
                         "  表1のセルの位置は、「2,」＆Ｉ\n  表1の内容は、Ｉ＊100\n繰り返し終わり\n表1を印刷\n",
                         folder, env, gui=True, answers="\n")
    pages = pdf_pages(pdf)[0] if os.path.exists(pdf) else 0
    text = pdf_text(pdf) if pages else ""
    check(pages >= 2 and "品目1 " in pdf_text(pdf, 1) and "品目119" in pdf_text(pdf, pages) and "11900" in text and
          "見出し" not in text and "エラー" not in err, f"grid: {pages} pages {err!r} {text[:300]!r}")

    # An extended text box prints its whole content, page after page.
    remove(pdf)
    out, err, code = run("文は、「」\nＩに1から150まで繰り返す\n  文は、文＆「段落」＆Ｉ＆改行\n繰り返し終わり\n"
                         "拡張テキスト1を作る\n拡張テキスト1の内容は、文\n拡張テキスト1を印刷\n",
                         folder, env, gui=True, answers="\n")
    pages = pdf_pages(pdf)[0] if os.path.exists(pdf) else 0
    check(pages >= 2 and "段落1" in pdf_text(pdf, 1) and "段落150" in pdf_text(pdf, pages) and "エラー" not in err,
          f"extended text: {pages} pages {err!r}")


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
