"""The vector loops release the GIL: other Python threads run meanwhile,
and tables made at once on two threads are the tables made one by one."""

import threading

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
    # Counts, while another thread makes a table, how often this thread got
    # the interpreter. With the GIL held through the loop it could not count
    # at all until the table is done.
    done = threading.Event()
    counted_while_running = []

    def count():
        n = 0
        while not done.is_set():
            n += 1
        counted_while_running.append(n)

    started = threading.Event()

    def make():
        started.set()
        armorpen.table(**SWEEP, jobs=1)
        done.set()

    maker = threading.Thread(target=make)
    maker.start()
    started.wait()
    counter = threading.Thread(target=count)
    counter.start()
    maker.join()
    counter.join()
    assert counted_while_running[0] > 1000


def test_ctrl_c_stops_a_long_table():
    import _thread
    import traceback

    import pytest

    # Thicknesses for ten thousand shots of 20 inches: minutes of scans,
    # unless the interrupt stops them.
    timer = threading.Timer(0.2, _thread.interrupt_main)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt) as raised:
            armorpen.solve_thickness(diameter=20, velocity=np.linspace(100, 3500, 10_000), jobs=2)
    finally:
        timer.cancel()
    # Raised from inside the table's loop, not once it had returned.
    assert "_core.table(" in traceback.extract_tb(raised.tb)[-1].line
    assert len(armorpen.table(obliquity=[0, 30])) == 2
