"""The vector loops release the GIL: other Python threads run meanwhile,
and tables made at once on two threads are the tables made one by one."""

import threading
import time

import numpy as np

import armorpen

SWEEP = dict(obliquity=np.arange(0, 80, 0.1), velocity=np.arange(500, 3500, 5.0), cross=True)


def test_two_threads_at_once_give_the_same_figures():
    alone = armorpen.table(**SWEEP, jobs=1)
    results = [None, None]

    def make(k):
        results[k] = armorpen.table(**SWEEP, jobs=1)

    threads = [threading.Thread(target=make, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert alone.equals(results[0]) and alone.equals(results[1])


def test_python_threads_run_while_a_table_is_computed():
    # Another thread wakes every 10 ms and counts. While the table is made it
    # can only wake if the loop released the GIL; held through the loop, it
    # would wake once or twice at the ends of the call.
    wakes = [0]
    done = threading.Event()

    def tick():
        while not done.wait(0.01):
            wakes[0] += 1

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        while wakes[0] == 0:
            time.sleep(0.001)
        before = wakes[0]
        armorpen.table(obliquity=np.arange(0, 80, 0.04), velocity=np.arange(500, 3500, 3.0),
                       cross=True, jobs=1)
        during = wakes[0] - before
    finally:
        done.set()
        ticker.join()
    assert during >= 5


def test_ctrl_c_stops_a_long_table():
    import _thread
    import traceback

    import pytest

    # Thicknesses for a million shots of 20 inches: many seconds of
    # searches, unless the interrupt stops them.
    timer = threading.Timer(0.2, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt) as raised:
            armorpen.solve_thickness(diameter=20, velocity=np.linspace(100, 3500, 1_000_000), jobs=2)
    finally:
        timer.cancel()
    # Raised from inside the table's loop, not once it had returned.
    assert "_core.table(" in traceback.extract_tb(raised.tb)[-1].line
    assert len(armorpen.table(obliquity=[0, 30])) == 2
