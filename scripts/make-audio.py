#!/usr/bin/env python3
"""Makes the game's sound clips (content/audio/*.wav) from formulas, so the project owns every
sound it plays. Small on purpose: mono, 16 kHz, 16-bit, short loops. Run it again after changing
a formula; the output is the same every time (fixed noise seed)."""

import math
import os
import random
import struct
import wave

RATE = 16000
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "audio")
rng = random.Random(7)


def write(name, samples):
    peak = max(1e-6, max(abs(s) for s in samples))
    scale = 0.9 / peak
    with wave.open(os.path.join(OUT, name + ".wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767))
                               for s in samples))


def seconds(t):
    return range(int(t * RATE))


def noise():
    return rng.uniform(-1, 1)


def lowpass(samples, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    out, y = [], 0.0
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def envelope(n, attack, decay):
    return [min(1.0, i / max(1, attack * RATE)) * math.exp(-i / (decay * RATE)) for i in range(n)]


def engine_loop():
    # Whole cycles of a 40 Hz firing pulse and its harmonics, so the loop joins without a click;
    # the game raises the pitch with the engine speed.
    n = RATE // 2
    f = 40.0
    out = []
    for i in range(n):
        t = i / RATE
        phase = (t * f) % 1.0
        pulse = math.exp(-phase * 9.0)
        out.append(0.6 * pulse + 0.25 * math.sin(2 * math.pi * 2 * f * t) +
                   0.15 * math.sin(2 * math.pi * 3 * f * t))
    return lowpass(out, 900)


def lever(pitch):
    n = int(0.12 * RATE)
    env = envelope(n, 0.001, 0.025)
    return [env[i] * (0.6 * noise() + 0.4 * math.sin(2 * math.pi * pitch * i / RATE))
            for i in range(n)]


def winch_loop():
    n = int(0.6 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        whine = math.sin(2 * math.pi * 220 * t + 0.3 * math.sin(2 * math.pi * 5 * t))
        ratchet = 1.0 if (t * 25) % 1.0 < 0.1 else 0.0
        out.append(0.5 * whine + 0.4 * ratchet * noise())
    return lowpass(out, 2500)


def splash():
    n = int(0.7 * RATE)
    env = envelope(n, 0.01, 0.18)
    return lowpass([env[i] * noise() for i in range(n)], 1800)


def impact():
    n = int(0.35 * RATE)
    env = envelope(n, 0.001, 0.06)
    return [env[i] * (0.7 * math.sin(2 * math.pi * 70 * i / RATE) + 0.5 * noise())
            for i in range(n)]


def warning():
    n = int(0.5 * RATE)
    return [(0.8 if (i / RATE) % 0.25 < 0.18 else 0.0) *
            math.sin(2 * math.pi * (880 if (i / RATE) < 0.25 else 660) * i / RATE)
            for i in range(n)]


def thunder():
    n = int(1.6 * RATE)
    env = envelope(n, 0.02, 0.5)
    rumble = lowpass([noise() for _ in range(n)], 120)
    crack = lowpass([noise() for _ in range(n)], 1500)
    return [env[i] * (rumble[i] * 4 + crack[i] * math.exp(-i / (0.08 * RATE))) for i in range(n)]


def seamless(samples, fade):
    # Folds the tail over the head with a crossfade, so a noise loop joins without a click.
    n = int(fade * RATE)
    body = samples[:-n]
    for i in range(n):
        w = i / n
        body[i] = body[i] * w + samples[len(samples) - n + i] * (1 - w)
    return body


def wind_loop():
    n = int(2.5 * RATE)
    gust = [0.6 + 0.4 * math.sin(2 * math.pi * i / n) for i in range(n)]
    return seamless([g * s for g, s in zip(gust, lowpass([noise() for _ in range(n)], 300))], 0.4)


def birds(calls, base):
    n = int(1.4 * RATE)
    out = [0.0] * n
    for k in range(calls):
        start = int((0.1 + 0.3 * k + rng.uniform(0, 0.08)) * RATE)
        length = int(0.12 * RATE)
        for i in range(length):
            if start + i >= n:
                break
            t = i / RATE
            # A chirp sweeping up and back down, as a small bird's call does.
            f = base * (1 + 0.5 * math.sin(math.pi * i / length))
            out[start + i] += math.sin(2 * math.pi * f * t) * math.sin(math.pi * i / length)
    return out


def wheel_swish_loop():
    n = int(0.8 * RATE)
    wash = [0.7 + 0.3 * math.sin(2 * math.pi * 2.5 * i / RATE) for i in range(n)]
    return seamless([w * s for w, s in zip(wash, lowpass([noise() for _ in range(n)], 1200))], 0.2)


def hiss():
    # Noise with its low end taken away: steam, not a rumble.
    n = int(1.0 * RATE)
    env = envelope(n, 0.05, 0.5)
    raw = [noise() for _ in range(n)]
    low = lowpass(raw, 1500)
    return [env[i] * (raw[i] - low[i]) for i in range(n)]


def shot(body_hz, decay, length, crack):
    n = int(length * RATE)
    env = envelope(n, 0.0005, decay)
    low = lowpass([noise() for _ in range(n)], body_hz)
    return [env[i] * (3 * low[i] + crack * noise() * math.exp(-i / (0.01 * RATE)))
            for i in range(n)]


def rock_crash():
    n = int(0.9 * RATE)
    out = [0.0] * n
    # A slide of stones: many short knocks, thinning out.
    for k in range(40):
        start = int(rng.uniform(0, 0.7) ** 1.5 * RATE)
        pitch = rng.uniform(90, 260)
        for i in range(int(0.05 * RATE)):
            if start + i < n:
                out[start + i] += math.exp(-i / (0.008 * RATE)) * (
                    math.sin(2 * math.pi * pitch * i / RATE) + 0.5 * noise())
    return lowpass(out, 2500)


def tree_crash(pitch):
    # Wood giving way: a few sharp cracks, then the crown's swish through the air.
    n = int(1.2 * RATE)
    out = [0.0] * n
    for k in range(5):
        start = int((0.02 + 0.06 * k + rng.uniform(0, 0.03)) * RATE)
        for i in range(int(0.04 * RATE)):
            if start + i < n:
                out[start + i] += math.exp(-i / (0.006 * RATE)) * (
                    noise() + math.sin(2 * math.pi * pitch * i / RATE))
    swish = lowpass([noise() for _ in range(n)], 700)
    env = envelope(n, 0.3, 0.35)
    return [out[i] + 1.5 * env[i] * swish[i] for i in range(n)]


def fuse():
    # A burning fuse: fizzing noise with crackles, a second long.
    n = int(1.0 * RATE)
    fizz = [noise() for _ in range(n)]
    low = lowpass(fizz, 3000)
    return [0.5 * (fizz[i] - low[i]) + (noise() if rng.random() < 0.004 else 0.0) for i in range(n)]


def explosion():
    return shot(100, 0.7, 2.0, 1.0)


def main():
    os.makedirs(OUT, exist_ok=True)
    write("EngineLoop", engine_loop())
    for k, pitch in enumerate((520, 610, 700), start=1):
        write("LeverShift%d" % k, lever(pitch))
    write("WinchLoop", winch_loop())
    write("Splash", splash())
    write("Impact", impact())
    write("Warning", warning())
    write("Thunder", thunder())
    write("Wind1", wind_loop())
    write("Birds1", birds(3, 3200))
    write("Birds2", birds(2, 2600))
    write("WheelSwish", wheel_swish_loop())
    write("EngineHiss", hiss())
    write("TurretShot", shot(900, 0.05, 0.25, 1.0))
    write("CannonShot", shot(160, 0.35, 1.2, 0.6))
    write("RockBlast", shot(120, 0.5, 1.6, 0.8))
    write("RockCrash1", rock_crash())
    write("TreeCrash1", tree_crash(420))
    write("TreeCrash2", tree_crash(330))
    write("Explosion", explosion())
    write("BigBlast", shot(80, 0.9, 2.2, 1.0))
    write("FuseWarning", fuse())


if __name__ == "__main__":
    main()
