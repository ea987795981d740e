# Tests of tweens, pools, preference fields and JSON.
