# Rewards, crates' weighted draws and the purchase executor.
target_sources(lido_game PRIVATE
  reward_manager.cpp
  in_game_purchase_handler.cpp
)
